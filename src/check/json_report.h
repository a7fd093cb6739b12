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

// The dump document a file at a time, so that each file can be written as
// soon as it is read: entry() for each file in turn, then end(). Together
// the pieces are the document a single render of all the files would give.
class DumpJson {
 public:
  std::string entry(const DumpedFile& file);
  std::string end() const;

 private:
  bool started_ = false;
};

}  // namespace tolv::check
