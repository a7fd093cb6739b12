// The lines that tolvcheck looks at besides those that may start with a
// keyword (keyword_filter.h): indented lines, lines that may start with a byte-order mark, and
// lines whose first letters can begin a near miss of a keyword as
// tolvcheck(1) defines it (the keyword's first letter, or its first two
// swapped, then a third letter). The reader passes over the others as it
// does for tolvctl. Built from the keyword table when the program is
// compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/keyword.h"
#include "config/keyword_filter.h"
#include "lines/start_bytes.h"

namespace tolv {

class CheckedLines {
 public:
  template <typename Keywords>
  constexpr explicit CheckedLines(const Keywords& keywords) {
    for (const Keyword& keyword : keywords) {
      const std::string_view name = keyword.name;
      // Past five letters a near miss may change its second letter.
      if (name.size() > 5) {
        seconds_[index(name[0])] = kAllLetters;
      } else {
        if (name.size() > 1) allow(name[0], name[1]);
        if (name.size() > 2) allow(name[0], name[2]);
      }
      if (name.size() > 1 && index(name[1]) != index(name[0])) allow(name[1], name[0]);
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
      const auto c = static_cast<unsigned char>(byte);
      if (is_letter(c)) {
        after_first_[byte] = seconds_[index(static_cast<char>(c))];
        letter_bit_[byte] = std::uint32_t{1} << index(static_cast<char>(c));
      } else {
        after_first_[byte] = c == ' ' || c == '\t' || c == 0xEF || c >= 0xFE ? kAnyAfter : 0;
        letter_bit_[byte] = kNoLetter;
      }
    }
  }

  // False only for lines that tolvcheck need not look at, unless they may
  // start with a keyword. With fewer than three bytes available, the first
  // decides. `available` bytes may be read, and they may run past the
  // line's end. By tables: it is asked of nearly every keyword line.
  bool may_want(const char* text, std::size_t available) const {
    if (available == 0) return false;
    const std::uint32_t seconds = after_first_[static_cast<unsigned char>(text[0])];
    // Answered at once: a configuration may indent every line.
    if (seconds == kAnyAfter) return true;
    if (available < 3) return seconds != 0;
    return (seconds & letter_bit_[static_cast<unsigned char>(text[1])]) != 0 &&
           letter_bit_[static_cast<unsigned char>(text[2])] != kNoLetter;
  }

  // The first three bytes of the lines that may_want accepts.
  constexpr lines::StartRules start_rules() const {
    lines::StartRules rules;
    for (const unsigned first : {0x20u, 0x09u, 0xEFu, 0xFEu, 0xFFu}) {
      rules.allow(static_cast<unsigned char>(first), lines::ByteSet::every());
    }
    std::array<char, 26> alphabet{};
    for (std::size_t i = 0; i < 26; ++i) alphabet[i] = static_cast<char>('a' + i);
    const lines::ByteSet letters = lines::ByteSet::of_letters(alphabet.data(), alphabet.size());
    for (std::size_t i = 0; i < 26; ++i) {
      std::array<char, 26> listed{};
      std::size_t count = 0;
      for (std::size_t j = 0; j < 26; ++j) {
        if (((seconds_[i] >> j) & 1u) != 0) listed[count++] = alphabet[j];
      }
      if (count == 0) continue;
      const lines::ByteSet seconds = lines::ByteSet::of_letters(listed.data(), count);
      rules.allow(static_cast<unsigned char>(alphabet[i]), seconds, letters);
      rules.allow(static_cast<unsigned char>(alphabet[i] - 'a' + 'A'), seconds, letters);
    }
    return rules;
  }

 private:
  static constexpr std::uint32_t kAllLetters = (std::uint32_t{1} << 26) - 1;
  static constexpr std::uint32_t kNoLetter = std::uint32_t{1} << 31;
  static constexpr std::uint32_t kAnyAfter = ~std::uint32_t{0};

  static constexpr bool is_letter(unsigned char c) {
    return (c | 0x20u) >= 'a' && (c | 0x20u) <= 'z';
  }
  // Of a letter, folded: 0 for a.
  static constexpr std::size_t index(char letter) {
    return static_cast<std::size_t>((static_cast<unsigned char>(letter) | 0x20u) - 'a');
  }
  constexpr void allow(char first, char second) {
    seconds_[index(first)] |= std::uint32_t{1} << index(second);
  }

  // For each first letter, one bit for each second letter.
  std::array<std::uint32_t, 26> seconds_{};
  // For each first byte, the seconds of its letter, or kAnyAfter where
  // any bytes may follow (a blank, a byte-order mark's first byte).
  std::array<std::uint32_t, 256> after_first_{};
  // For each byte, the bit of its letter, or kNoLetter.
  std::array<std::uint32_t, 256> letter_bit_{};
};

// The reader's filter for LineFilter::checked_lines: the lines that may
// start with a keyword, as `keyword_lines` finds them, and the others above.
template <std::size_t Width>
class CheckedLineFilter {
 public:
  template <typename Keywords>
  constexpr CheckedLineFilter(const Keywords& keywords, const KeywordFilter<Width>& keyword_lines)
      : keyword_lines_(keyword_lines),
        others_(keywords),
        start_bytes_(lines::StartBytes::of(
            keyword_start_rules(keywords, 3).allow(others_.start_rules()), kPrefixChars)) {}

  bool may_want(const char* text, std::size_t available) const {
    return others_.may_want(text, available) || keyword_lines_.may_start(text, available);
  }
  // The first three bytes that may_want can accept (it judges a line with
  // fewer than kPrefixChars bytes on its first), as tables.
  constexpr const lines::StartBytes& start_bytes() const { return start_bytes_; }

 private:
  const KeywordFilter<Width>& keyword_lines_;
  CheckedLines others_;
  lines::StartBytes start_bytes_;
};

}  // namespace tolv
