/*
 * Words the findings about a single keyword line and about a byte-order mark at the start of a
 * file. The line findings go into the report through add_finding_made, and each then gets the
 * offset it points at. For a mark, byte_order_mark tells its kind, keyword_behind_mark looks for a
 * keyword it hides, and byte_order_mark_words joins both into a message, with a shell command when
 * a file name is given.
 */
#include "check/findings.h"

#include "config/config_reader.h"
#include "platform/path_syntax.h"

namespace tolv::check {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kSaveWithout = "save it as ANSI, or as UTF-8 without a byte-order mark";

// substr stops at the end of the text, so a text shorter than the start compares unequal and an
// empty line has no mark.
bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace

// The three checks are independent, so one line can give several findings. points_at is set only
// when add_finding_made returns true, as back() would otherwise be some earlier finding, or none
// at all.
void note_keyword_line_findings(Report& report, const LineAt& line, const KeywordLine& taken) {
  const auto at = [&line] { return line.origin(); };
  if (line.cut && add_finding_made(report, FindingKind::long_line, at, [] {
        return "the line is longer than " + std::to_string(kMaxLineChars) +
               " characters; tolvctl reads the first " + std::to_string(kMaxLineChars) +
               " and passes the rest over";
      })) {
    report.findings.items.back().points_at = line.text.size();
  }
  if (taken.nul_at != std::string_view::npos &&
      add_finding_made(report, FindingKind::nul_in_line, at, [&] {
        // The message counts columns from 1 and points_at from 0: with nul_at 4 it says column 5.
        return "a NUL byte at column " + std::to_string(taken.nul_at + 1) +
               " ends the line for tolvctl; the rest is passed over";
      })) {
    report.findings.items.back().points_at = taken.nul_at;
  }
  if (is_glued(taken)) {
    const std::string_view value = taken.value;
    if (add_finding_made(report, FindingKind::glued_keyword, at, [&] {
          // Takes the leading letters of the value to rebuild the word as typed: for Boss with the
          // value "ton 5", word is 3 and the message quotes "Bosston".
          std::size_t word = 0;
          while (word < value.size() && platform::is_ascii_letter(value[word])) ++word;
          const std::string name(taken.keyword.name);
          return name + std::string(value.substr(0, word)) + " is read as the keyword " + name +
                 " with the value '" + std::string(value) + "'; put a blank after " + name;
        })) {
      // The subtraction holds only while value is a view into the buffer of line.text; a copy of
      // the value would break it.
      report.findings.items.back().points_at =
          static_cast<std::size_t>(value.data() - line.text.data());
    }
  }
}

ByteOrderMark byte_order_mark(std::string_view first_line) {
  if (starts_with(first_line, kUtf8Mark)) return ByteOrderMark::utf8;
  if (starts_with(first_line, "\xFF\xFE")) return ByteOrderMark::utf16_little_endian;
  if (starts_with(first_line, "\xFE\xFF")) return ByteOrderMark::utf16_big_endian;
  return ByteOrderMark::none;
}

namespace {

// A name as a POSIX shell takes it, whatever it holds.
std::string shell_quoted(const std::string& name) {
  // Nothing is special between single quotes except the quote itself, which is written by closing,
  // adding an escaped quote and opening again: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string command_words(ByteOrderMark mark, const std::string& file) {
  if (file.empty()) return {};
  const std::string name = shell_quoted(file);
  if (mark == ByteOrderMark::utf8) {
    return "; on this host, sed -i '1s/^\\xEF\\xBB\\xBF//' " + name + " removes the mark";
  }
  // iconv writes to a second file because redirecting onto its own input would empty it first, and
  // mv runs only if iconv succeeds. "-f UTF-16" takes the byte order from the mark, so one command
  // serves both orders.
  const std::string ansi = shell_quoted(file + ".ansi");
  return "; on this host, iconv -f UTF-16 -t WINDOWS-1252 " + name + " > " + ansi + " && mv " +
         ansi + " " + name + " saves it as ANSI";
}

}  // namespace

// The mark must come from byte_order_mark on this same line: substr throws if the line is shorter
// than the three bytes of the mark.
const Keyword* keyword_behind_mark(ByteOrderMark mark, std::string_view first_line) {
  if (mark != ByteOrderMark::utf8) return nullptr;
  return find_keyword(first_line.substr(kUtf8Mark.size()));
}

// An empty command_file leaves the command out, and ByteOrderMark::none gives an empty string.
// hidden may be null and matters only for UTF-8.
std::string byte_order_mark_words(ByteOrderMark mark, const Keyword* hidden,
                                  const std::string& command_file) {
  switch (mark) {
    case ByteOrderMark::none:
      break;
    case ByteOrderMark::utf8: {
      std::string words =
          "the file starts with a UTF-8 byte-order mark (EF BB BF), which tolvctl reads as part "
          "of the first line";
      if (hidden) words += ", so it passes over that " + std::string(hidden->name) + " line";
      return words + "; " + std::string(kSaveWithout) + command_words(mark, command_file);
    }
    case ByteOrderMark::utf16_little_endian:
    case ByteOrderMark::utf16_big_endian:
      return std::string("the file is UTF-16, ") +
             (mark == ByteOrderMark::utf16_little_endian ? "little-endian (it starts with FF FE)"
                                                         : "big-endian (it starts with FE FF)") +
             ", so tolvctl reads none of its lines as keyword lines; " + std::string(kSaveWithout) +
             command_words(mark, command_file);
  }
  return {};
}

}  // namespace tolv::check
