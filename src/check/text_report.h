// The report as text, with '\n' line ends (the caller writes them out as
// the platform's own): its sections, or with --format=gnu one line a
// finding, as GNU tools print them, for editors and CI to jump to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "check/record_decoder.h"
#include "check/report.h"

namespace tolv::check {

std::string render_text(const Report& report);

// "FILE:LINE:COLUMN: error|warning|note: MESSAGE [kind]" a line: first what
// stops tolvctl and each missing piece, the one to fix first first, then
// the other findings. What has no file and line is "tolvcheck: SEVERITY:
// MESSAGE [kind]". Nothing when there is nothing to say.
std::string render_gnu(const Report& report);

// The 1-based column of byte `offset` of a line: a tab goes on to the next
// multiple of 8, as GNU counts, every other byte counts one.
std::size_t gnu_column(std::string_view line, std::size_t offset);

// One decoded file of --dump, headed by its path.
std::string render_dump_text(const std::string& path, const DecodedRecord& record);

}  // namespace tolv::check
