// Decimal numbers of address lines, scanned by hand rather than with sscanf,
// so that overflow keeps the low 16 bits and no locale is involved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolv {

struct NumberScan {
  // Values stored, in pattern order; -1 when the text ends before the first.
  int count = 0;
  std::array<std::int16_t, 4> values{};
  std::size_t end = 0;  // just past the last number stored
};

// Reads numbers separated by the given separator characters, each of which
// must follow its number directly; white space before a number is skipped.
// Stops at the first mismatch; text after the last number is ignored.
NumberScan scan_numbers(std::string_view text, std::string_view separators);

// White space, an optional sign and digits; no digits give 0.
std::int16_t plain_number(std::string_view text);

}  // namespace tolv
