/*
 * Pins how scan_numbers splits text into up to four signed 16-bit numbers at given separators, and
 * how plain_number reads a single one. Both keep the low 16 bits of a number that is too large
 * instead of rejecting it.
 */
#include "config/number_scanner.h"

#include <gtest/gtest.h>

namespace tolv {
namespace {

TEST(NumberScanner, ScansAddressPatterns) {
  using V = std::array<std::int16_t, 4>;
  // Separators count by position: "234/5" with ":/." stops after 234 because the first one must be
  // a colon. Blanks may precede a number but not a separator. Blank text gives -1, text that
  // starts with no number gives 0.
  const struct {
    const char* text;
    const char* separators;
    int count;
    V values;
  } cases[] = {
      {"1:234/5.6", ":/.", 4, {1, 234, 5, 6}},
      {"1:234/5", ":/.", 3, {1, 234, 5, 0}},
      {"1:234", ":/.", 2, {1, 234, 0, 0}},
      {" \t1: 2/ 3. 4", ":/.", 4, {1, 2, 3, 4}},
      {"1 :2/3", ":/.", 1, {1, 0, 0, 0}},
      {"1:2 /3", ":/.", 2, {1, 2, 0, 0}},
      {"1:2/3.4 main", ":/.", 4, {1, 2, 3, 4}},
      {"234/5", ":/.", 1, {234, 0, 0, 0}},
      {"234/5", "/.", 2, {234, 5, 0, 0}},
      {"", ":/.", -1, {}},
      {"  \r", ":/.", -1, {}},
      {"x", ":/.", 0, {}},
      {"-", ":/.", 0, {}},
      {"1:+/3", ":/.", 1, {1, 0, 0, 0}},
      {"-1:-2/+3.-4", ":/.", 4, {-1, -2, 3, -4}},
      {"007:010/08", ":/.", 3, {7, 10, 8, 0}},
      {"32767/32768", "/", 2, {32767, -32768}},
      {"65535/65536", "/", 2, {-1, 0}},
      {"70000/-70000", "/", 2, {4464, -4464}},
      {"99999999999999999999/1", "/", 2, {-1, 1}},  // low 16 bits of 10^20 - 1
      {"0x10/1", "/", 1, {0}},
  };
  for (const auto& c : cases) {
    const NumberScan scan = scan_numbers(c.text, c.separators);
    EXPECT_EQ(scan.count, c.count) << '"' << c.text << "\" with " << c.separators;
    // A count of -1 is raised to 0, so no value is compared.
    for (int i = 0; i < std::max(scan.count, 0); ++i) {
      EXPECT_EQ(scan.values[static_cast<std::size_t>(i)], c.values[static_cast<std::size_t>(i)])
          << '"' << c.text << "\" value " << i;
    }
  }
}

TEST(NumberScanner, PlainNumbers) {
  // 40000 wraps to 40000 - 65536 = -25536; a sign needs its digit directly behind it.
  const struct {
    const char* text;
    std::int16_t value;
  } cases[] = {
      {"2", 2},     {"  \t 3 rest", 3}, {"foo", 0},        {"", 0},    {"-1", -1},    {"+7", 7},
      {"65536", 0}, {"65537", 1},       {"40000", -25536}, {"- 5", 0}, {"12abc", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_number(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tolv
