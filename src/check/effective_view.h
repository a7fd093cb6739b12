// tolvcheck --effective: the configuration as tolvctl sees it. The lines
// that take effect, in reading order and with the Includes expanded, each
// after a comment that names its file and line. The view is itself a
// Tolvane.Cfg: converted alone, with the same directories, it gives the
// same Tolvane.Prm and Mail.Sys.
#pragma once

#include <string>
#include <string_view>

#include "platform/report_queries.h"

namespace tolv::check {

// Writes the view to standard output; returns 0, or 1 when the reading
// stopped before its end (the view then holds what was read up to there).
int show_effective(platform::CheckHost& host);

// A line of the view as it must be written for the reader to read it back
// unchanged, '\n' at its end: a carriage return before the line end would
// otherwise be taken as part of it.
std::string effective_line(std::string_view text, std::string_view native_line_end);

}  // namespace tolv::check
