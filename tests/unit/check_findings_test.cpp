/*
 * Checks a table of first lines in two steps: which byte-order mark the bytes show, and the words
 * made from that mark and the keyword, if any, behind it. The words are compared whole.
 */
#include <gtest/gtest.h>

#include "check/findings.h"

namespace tolv::check {
namespace {

using namespace std::string_literals;

TEST(ByteOrderMark, SaysWhatTolvctlMakesOfTheFirstLineAndHowToSaveIt) {
  const struct {
    // A std::string, because the UTF-16 rows hold zero bytes; their s suffix keeps what a plain
    // literal would lose at the first NUL.
    std::string line;
    ByteOrderMark mark;
    const char* words;
  } cases[] = {
      {"System S", ByteOrderMark::none, ""},
      {"\xEF\xBB\xBFSystem S", ByteOrderMark::utf8,
       "the file starts with a UTF-8 byte-order mark (EF BB BF), which tolvctl reads as part of "
       "the first line, so it passes over that System line; save it as ANSI, or as UTF-8 without "
       "a byte-order mark"},
      {"\xEF\xBB\xBF; a comment", ByteOrderMark::utf8,
       "the file starts with a UTF-8 byte-order mark (EF BB BF), which tolvctl reads as part of "
       "the first line; save it as ANSI, or as UTF-8 without a byte-order mark"},
      {"\xFF\xFES\0y\0"s, ByteOrderMark::utf16_little_endian,
       "the file is UTF-16, little-endian (it starts with FF FE), so tolvctl reads none of its "
       "lines as keyword lines; save it as ANSI, or as UTF-8 without a byte-order mark"},
      {"\xFE\xFF\0S\0y"s, ByteOrderMark::utf16_big_endian,
       "the file is UTF-16, big-endian (it starts with FE FF), so tolvctl reads none of its "
       "lines as keyword lines; save it as ANSI, or as UTF-8 without a byte-order mark"},
      {"\xEF\xBB", ByteOrderMark::none, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(byte_order_mark(c.line), c.mark) << c.line;
    // Takes the expected mark, not the detected one, so a wrong detection does not fail the words
    // as well.
    EXPECT_EQ(byte_order_mark_words(c.mark, keyword_behind_mark(c.mark, c.line)), c.words)
        << c.line;
  }
}

}  // namespace
}  // namespace tolv::check
