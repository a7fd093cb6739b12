/*
 * Adds findings about the shape of a keyword line that was acted on: cut short, ended by a NUL, or
 * glued to its keyword. The three checks are independent, so one line can give several findings.
 * Each message is built in a callback handed to add_finding_made.
 */
#include "check/line_findings.h"

#include <string>

#include "check/findings.h"
#include "config/config_reader.h"
#include "platform/path_syntax.h"

namespace tolv::check {

void note_keyword_line(Report& report, const LineAt& line, const Keyword& keyword,
                       std::string_view value) {
  if (line.cut) {
    add_finding_made(report, FindingKind::long_line, [&] {
      return Finding{line.origin(),
                     FindingKind::long_line,
                     "the line is longer than " + std::to_string(kMaxLineChars) +
                         " characters; tolvctl reads the first " + std::to_string(kMaxLineChars) +
                         " and passes the rest over",
                     {}};
    });
  }
  // The value runs to the end of the line as the reader took it, which a
  // NUL ends before the end of the line as read.
  const auto taken = static_cast<std::size_t>(value.data() + value.size() - line.text.data());
  // The value must be a view into line.text, even when empty, since its end is measured by
  // pointers. If it ends after 5 bytes of a 9-byte line, the NUL is byte 5 and is reported as
  // column 6.
  if (taken < line.text.size()) {
    add_finding_made(report, FindingKind::nul_in_line, [&] {
      return Finding{line.origin(),
                     FindingKind::nul_in_line,
                     "a NUL byte at column " + std::to_string(taken + 1) +
                         " ends the line for tolvctl; the rest is passed over",
                     {}};
    });
  }
  // A blank after the keyword is still part of the value, so a letter in front means nothing
  // separated the two.
  if (!value.empty() && platform::is_ascii_letter(value[0])) {
    add_finding_made(report, FindingKind::glued_keyword, [&] {
      std::size_t word = 0;
      while (word < value.size() && platform::is_ascii_letter(value[word])) ++word;
      const std::string name(keyword.name);
      return Finding{line.origin(),
                     FindingKind::glued_keyword,
                     name + std::string(value.substr(0, word)) + " is read as the keyword " + name +
                         " with the value '" + std::string(value) + "'; put a blank after " + name,
                     {}};
    });
  }
}

}  // namespace tolv::check
