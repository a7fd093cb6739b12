/*
 * Scans signed decimal numbers by moving one position through the text. scan_numbers alternates
 * numbers and separators, plain_number takes a single number, and both rely on read_signed. With
 * the separators :/ the text 2:310/45 gives 2, 310 and 45, a count of 3.
 */
#include "config/number_scanner.h"

#include "config/directory_text.h"

namespace tolv {

namespace {

struct Number {
  bool found = false;
  std::int16_t value = 0;
};

// Sign and digits at `pos`; the arithmetic wraps, keeping the low 16 bits of
// the value however many digits there are.
Number read_signed(std::string_view text, std::size_t& pos) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  std::uint16_t magnitude = 0;
  bool digits = false;
  while (pos < text.size() && is_digit(text[pos])) {
    // Cut to 16 bits at each digit, so 65537 ends as 1 and the product stays small.
    magnitude =
        static_cast<std::uint16_t>(magnitude * 10u + static_cast<unsigned>(text[pos] - '0'));
    digits = true;
    ++pos;
  }
  if (negative) magnitude = static_cast<std::uint16_t>(0u - magnitude);
  return Number{digits, static_cast<std::int16_t>(magnitude)};
}

void skip_white_space(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && is_white_space(text[pos])) ++pos;
}

}  // namespace

NumberScan scan_numbers(std::string_view text, std::string_view separators) {
  NumberScan scan;
  std::size_t pos = 0;
  const std::size_t wanted = separators.size() + 1;
  for (std::size_t index = 0; index < wanted && index < scan.values.size(); ++index) {
    if (index > 0) {
      if (pos >= text.size() || text[pos] != separators[index - 1]) break;
      ++pos;
    }
    skip_white_space(text, pos);
    if (pos >= text.size()) {
      // Blank text gives -1, but text such as x leaves the count at 0.
      if (index == 0) scan.count = -1;
      break;
    }
    const Number number = read_signed(text, pos);
    // The separator is already passed, yet end stays after the last stored number: 2:x gives count
    // 1 and end 1.
    if (!number.found) break;
    scan.values[index] = number.value;
    scan.count = static_cast<int>(index + 1);
    scan.end = pos;
  }
  return scan;
}

std::int16_t plain_number(std::string_view text) {
  std::size_t pos = 0;
  skip_white_space(text, pos);
  return read_signed(text, pos).value;
}

}  // namespace tolv
