// The report and the dump as JSON documents. Configuration text is bytes in
// whatever code page the sysop uses: each byte above 127 becomes the code
// point of the same number (U+0080 to U+00FF), so the document is always
// valid UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/record_decoder.h"
#include "check/report.h"

namespace tolv::check {

// Raised when the layout of the documents changes in a way that scripts
// must notice.
constexpr int kJsonVersion = 1;

std::string bytes_as_code_points(std::string_view bytes);

std::string render_json(const Report& report);

struct DumpedFile {
  std::string path;
  std::optional<DecodedRecord> record;  // nullopt: error says why
  std::string error;
};

std::string render_dump_json(const std::vector<DumpedFile>& files);

}  // namespace tolv::check
