// The plain text report, with '\n' line ends (the caller writes them out as
// the platform's own).
#pragma once

#include <string>
#include <string_view>

#include "check/record_decoder.h"
#include "check/report.h"

namespace tolv::check {

std::string render_text(const Report& report);

// "file:line: " before a finding, as compilers point at lines.
std::string location(const Origin& origin);

// Configuration bytes as they are, but control characters as \xNN, so that
// a stray byte cannot move the cursor or end a line.
std::string shown(std::string_view text);

// One decoded file of --dump, headed by its path.
std::string render_dump_text(const std::string& path, const DecodedRecord& record);

// "1 line", "2 lines": the number and the word that agrees with it.
std::string counted(std::size_t count, std::string_view one, std::string_view more);

// " exists", " does not exist", or why it cannot be found.
std::string existence_words(const Directory& directory);

// Why an Include or input was passed over: the reason, and the host path
// tried or why there is none.
std::string skip_words(const FileSkipped& skipped);

}  // namespace tolv::check
