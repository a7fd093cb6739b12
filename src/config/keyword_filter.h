// The test that passes over the lines that cannot start a keyword before
// the keyword table is searched: a line is kept when its first eight bytes,
// folded, begin like a keyword (all of a shorter one). The tables are built
// from the keyword table when the program is compiled.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/keyword.h"
#include "lines/block_bits.h"
#include "lines/start_bytes.h"

namespace tolv {

// The filter folds with c | 0x20, which for an ASCII letter k equals the
// lower case of k exactly when c is k in either case: keywords must be
// letters only.
template <std::size_t N>
constexpr bool all_letters(const Keyword (&keywords)[N]) {
  for (const Keyword& keyword : keywords) {
    if (keyword.name.empty()) return false;
    for (const char c : keyword.name) {
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
  }
  return true;
}

constexpr char fold_letter(char c) { return static_cast<char>(c | 0x20); }

// Eight: enough to tell the mailer's own keywords that share a keyword's
// first four letters (NetMon, PrivNet) from it, which are common lines.
constexpr std::size_t kPrefixChars = 8;

// The first `count` characters, folded, one per byte.
constexpr std::uint64_t folded_prefix(const char* text, std::size_t count) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(fold_letter(text[i]))) << (8 * i);
  }
  return bits;
}

// folded_prefix(text, 8) in a form the compiler makes one load.
inline std::uint64_t folded_eight(const char* text) {
  return lines::eight_bytes(text) | 0x2020202020202020ull;
}

constexpr unsigned char first_folded(const Keyword& keyword) {
  return static_cast<unsigned char>(fold_letter(keyword.name[0]));
}

// The most keywords that share a first letter: the size of a bucket.
template <std::size_t N>
constexpr std::size_t widest_bucket(const Keyword (&keywords)[N]) {
  std::array<std::size_t, 256> used{};
  std::size_t widest = 0;
  for (const Keyword& keyword : keywords) {
    const std::size_t count = ++used[first_folded(keyword)];
    if (count > widest) widest = count;
  }
  return widest;
}

// The first bytes of the lines that may start with a keyword: each
// keyword's first `letters` (2 or 3) letters in either case, anything after
// a shorter one.
template <typename Keywords>
constexpr lines::StartRules keyword_start_rules(const Keywords& keywords, std::size_t letters) {
  lines::StartRules rules;
  for (const Keyword& keyword : keywords) {
    const auto letter_at = [&keyword, letters](std::size_t at) {
      return keyword.name.size() > at && at < letters
                 ? lines::ByteSet::of_letters(&keyword.name[at], 1)
                 : lines::ByteSet::every();
    };
    const unsigned char lower = first_folded(keyword);
    rules.allow(lower, letter_at(1), letter_at(2));
    rules.allow(static_cast<unsigned char>(lower & ~0x20u), letter_at(1), letter_at(2));
  }
  return rules;
}

template <std::size_t Width>
class KeywordFilter {
 public:
  // Of a table of rows that stay in place, such as kKeywords.
  template <typename Keywords>
  constexpr explicit KeywordFilter(const Keywords& keywords) {
    std::array<std::size_t, 256> used{};
    for (const Keyword& keyword : keywords) {
      const std::size_t count = std::min(keyword.name.size(), kPrefixChars);
      Prefix prefix;
      prefix.bits = folded_prefix(keyword.name.data(), count);
      prefix.mask =
          count == kPrefixChars ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
      const unsigned char lower = first_folded(keyword);
      const unsigned char upper = static_cast<unsigned char>(lower & ~0x20u);
      const std::size_t slot = used[lower]++;
      starts_[lower][slot] = prefix;
      starts_[upper][slot] = prefix;
      rows_[lower][slot] = &keyword;
      rows_[upper][slot] = &keyword;
    }
    start_bytes_ =
        lines::StartBytes::of(keyword_start_rules(keywords, kStartLetters), kPrefixChars);
  }

  // Almost every line fails this test, so it compares without branches.
  // With fewer than eight bytes, the first decides.
  bool may_start(const char* text, std::size_t available) const {
    if (available == 0) return false;
    const auto& candidates = starts_[static_cast<unsigned char>(*text)];
    if (available < kPrefixChars) return candidates[0].bits != 0;
    const std::uint64_t start = folded_eight(text);
    // The least difference, not an OR of compares: compares of a short
    // bucket cost more in vector registers than a scalar minimum.
    std::uint64_t least = ~std::uint64_t{0};
    for (const Prefix& candidate : candidates) {
      least = std::min(least, (start & candidate.mask) ^ candidate.bits);
    }
    return least == 0;
  }

  // The row of the keyword that `line` starts with, in either case, or
  // nullptr. Keywords that share a first letter are tried in table order.
  const Keyword* find(std::string_view line) const {
    if (line.empty()) return nullptr;
    for (const Keyword* keyword : rows_[static_cast<unsigned char>(line[0])]) {
      if (keyword == nullptr) break;
      if (line.size() >= keyword->name.size() && starts_with_folded(line, keyword->name)) {
        return keyword;
      }
    }
    return nullptr;
  }

  // The first two bytes that may_start can accept (it judges a line with
  // fewer than kPrefixChars bytes on its first), as tables.
  constexpr const lines::StartBytes& start_bytes() const { return start_bytes_; }

  // Two: a third byte costs the scan more on every block than it saves
  // may_start on the few lines that begin like a keyword.
  static constexpr std::size_t kStartLetters = 2;

 private:
  // The first eight letters of a keyword, fewer for a shorter one. No folded
  // text is 0, so an empty entry matches nothing.
  struct Prefix {
    std::uint64_t bits = 0;
    std::uint64_t mask = ~std::uint64_t{0};
  };

  // For each first byte, the prefixes of the keywords that start with it in
  // either case.
  // Folding both sides with | 0x20 is exact for a name of letters: no other
  // byte folds to a lower-case letter.
  static bool starts_with_folded(std::string_view line, std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (fold_letter(line[i]) != fold_letter(name[i])) return false;
    }
    return true;
  }

  std::array<std::array<Prefix, Width>, 256> starts_{};
  std::array<std::array<const Keyword*, Width>, 256> rows_{};
  lines::StartBytes start_bytes_{};
};

}  // namespace tolv
