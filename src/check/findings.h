// The findings tolvcheck makes: what it sees on the lines beside what they
// set, and the words of each. They are kept within a bound, the first few
// of each kind, every one counted; a finding past the bound costs a count,
// nothing else: its words are never made.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "check/report.h"
#include "config/reader_events.h"
#include "platform/path_syntax.h"

namespace tolv::check {

constexpr std::size_t kKeptFindingsOfAKind = 20;

// Counts a finding of this kind; true when it is to be kept. Inline, as a
// finding that comes back on every line costs only this.
inline bool count_finding(Report& report, FindingKind kind) {
  ++report.findings.count;
  std::size_t& kept = report.findings_of_kind[static_cast<std::size_t>(kind)];
  if (kept >= kKeptFindingsOfAKind) return false;
  ++kept;
  return true;
}

// Adds a finding of this kind when it is kept, and says whether it is: only
// then does `at` make its line and `words` its message.
template <typename At, typename Words>
bool add_finding_made(Report& report, FindingKind kind, const At& at, const Words& words,
                      std::string_view keyword = {}) {
  if (!count_finding(report, kind)) return false;
  report.findings.items.push_back(Finding{at(), kind, words(), keyword});
  return true;
}

inline void add_finding(Report& report, std::optional<Origin> at, FindingKind kind,
                        std::string message, std::optional<std::size_t> points_at = std::nullopt) {
  if (add_finding_made(
          report, kind, [&at] { return std::move(at); },
          [&message] { return std::move(message); })) {
    report.findings.items.back().points_at = points_at;
  }
}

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

// A keyword line itself: cut at the reading limit, ended early by a NUL, a
// keyword glued to its value. Nearly every keyword line is none of these, so
// that is told inline, before a call.
void note_keyword_line_findings(Report& report, const LineAt& line, const KeywordLine& taken);
// A letter straight after the keyword: the reader took the word's start
// for the keyword.
inline bool is_glued(const KeywordLine& taken) {
  return !taken.value.empty() && platform::is_ascii_letter(taken.value[0]);
}
inline void note_keyword_line(Report& report, const LineAt& line, const KeywordLine& taken) {
  if (line.cut || taken.nul_at != std::string_view::npos || is_glued(taken)) {
    note_keyword_line_findings(report, line, taken);
  }
}

// A byte-order mark at the start of a configuration file: editors put one
// there, and tolvctl, as it always has, reads it as text of the first line.
enum class ByteOrderMark { none, utf8, utf16_little_endian, utf16_big_endian };

ByteOrderMark byte_order_mark(std::string_view first_line);

// The keyword line a UTF-8 mark hides, if it hides one.
const Keyword* keyword_behind_mark(ByteOrderMark mark, std::string_view first_line);

// What tolvctl makes of such a file, and how to save it without the mark.
// `command_file` names the file for a shell command that saves it without
// the mark, on the native build; empty where no command is given (Windows).
std::string byte_order_mark_words(ByteOrderMark mark, const Keyword* hidden,
                                  const std::string& command_file = {});

}  // namespace tolv::check
