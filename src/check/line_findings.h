// What tolvcheck sees on a keyword line itself, beside what the line set:
// a line cut at the reading limit, a NUL that ends it early, a keyword
// glued to its value.
#pragma once

#include <string>
#include <string_view>

#include "check/report.h"
#include "config/keyword.h"

namespace tolv::check {

// The line being read, as the recorder holds it; an Origin is made of it
// only for a finding that is kept.
struct LineAt {
  const std::string& file;
  const std::string& host_file;
  std::size_t number;
  std::string_view text;  // as read
  bool cut;               // longer than the reader takes
  Origin origin() const { return Origin{file, number, std::string(text), host_file}; }
};

// `value` is the part of the line the keyword's action got.
void note_keyword_line(Report& report, const LineAt& line, const Keyword& keyword,
                       std::string_view value);

}  // namespace tolv::check
