// What tolvcheck sees on a keyword line itself, beside what the line set:
// a line cut at the reading limit, a NUL that ends it early, a keyword
// glued to its value.
#pragma once

#include <string_view>

#include "check/report.h"
#include "config/keyword.h"

namespace tolv::check {

// `line` is the line as read, `value` the part of it the keyword's action
// got; cut: the line was longer than the reader takes.
void note_keyword_line(Report& report, const Origin& at, const Keyword& keyword,
                       std::string_view value, std::string_view line, bool cut);

}  // namespace tolv::check
