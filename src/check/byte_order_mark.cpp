/*
 * Recognises a byte-order mark from the first bytes of a configuration file's first line and puts
 * its effect on tolvctl into words for the report. The caller passes the same line to both
 * functions, since the wording looks behind the mark for a keyword.
 */
#include "check/byte_order_mark.h"

#include "config/config_reader.h"

namespace tolv::check {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kSaveWithout = "save it as ANSI, or as UTF-8 without a byte-order mark";

// substr stops at the end of a short text, so a line shorter than the mark compares unequal.
bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace

ByteOrderMark byte_order_mark(std::string_view first_line) {
  if (starts_with(first_line, kUtf8Mark)) return ByteOrderMark::utf8;
  if (starts_with(first_line, "\xFF\xFE")) return ByteOrderMark::utf16_little_endian;
  if (starts_with(first_line, "\xFE\xFF")) return ByteOrderMark::utf16_big_endian;
  return ByteOrderMark::none;
}

std::string byte_order_mark_words(ByteOrderMark mark, std::string_view first_line) {
  switch (mark) {
    case ByteOrderMark::none:
      break;
    case ByteOrderMark::utf8: {
      std::string words =
          "the file starts with a UTF-8 byte-order mark (EF BB BF), which tolvctl reads as part "
          "of the first line";
      // With the mark cut off, a line such as "System x" behind it is found as a keyword line, and
      // the words then name the System line that is lost.
      if (const Keyword* keyword = find_keyword(first_line.substr(kUtf8Mark.size()))) {
        words += ", so it passes over that " + std::string(keyword->name) + " line";
      }
      return words + "; " + std::string(kSaveWithout);
    }
    case ByteOrderMark::utf16_little_endian:
    case ByteOrderMark::utf16_big_endian:
      return std::string("the file is UTF-16, ") +
             (mark == ByteOrderMark::utf16_little_endian ? "little-endian (it starts with FF FE)"
                                                         : "big-endian (it starts with FE FF)") +
             ", so tolvctl reads none of its lines as keyword lines; " + std::string(kSaveWithout);
  }
  // Reached for none, which has nothing to tell.
  return {};
}

}  // namespace tolv::check
