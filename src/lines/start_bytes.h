// The first two bytes of the lines a filter may want, as tables that a
// vector scan looks up sixteen bytes at a time; built when the program is
// compiled.
#pragma once

#include <array>
#include <cstddef>

namespace tolv::lines {

// The first two bytes that can begin a wanted line, as tables of sixteen
// that a byte shuffle looks up by each half of a byte. The pairs' first
// bytes fall into up to eight groups, a bit each (a letter in either case
// is one group); first_low[l] & first_high[h] holds the groups of byte
// 16 h + l as a first byte, second_low & second_high those it may follow as
// a second. A line can be wanted when its two bytes share a group. The
// tables may let through more than the pairs, never fewer, and hold the
// first bytes exactly while there are up to eight groups.
// A line with fewer than `pairs_from` bytes available is judged on its
// first byte alone, as a filter may judge it.
struct StartBytes {
  std::array<unsigned char, 16> first_low{};
  std::array<unsigned char, 16> first_high{};
  std::array<unsigned char, 16> second_low{};
  std::array<unsigned char, 16> second_high{};
  std::size_t pairs_from = 2;
  bool by_halves = false;  // false: every line is tested

  struct Pair {
    unsigned char first;
    unsigned char second;
  };

  // The first `count` of `pairs`.
  template <std::size_t N>
  static constexpr StartBytes of(const std::array<Pair, N>& pairs, std::size_t count,
                                 std::size_t pairs_from) {
    StartBytes set;
    set.pairs_from = pairs_from < 2 ? 2 : pairs_from;
    std::array<unsigned char, 256> group_of{};  // 1 + the group's index, or 0
    std::size_t groups = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const Pair& pair = pairs[i];
      const unsigned char key = folded(pair.first);
      if (group_of[key] == 0) group_of[key] = static_cast<unsigned char>(1 + groups++ % 8);
      const auto bit = static_cast<unsigned char>(1u << (group_of[key] - 1));
      set.first_low[pair.first & 15u] |= bit;
      set.first_high[pair.first >> 4] |= bit;
      set.second_low[pair.second & 15u] |= bit;
      set.second_high[pair.second >> 4] |= bit;
    }
    set.by_halves = true;
    return set;
  }

 private:
  static constexpr unsigned char folded(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte | 0x20) : byte;
  }
};

// Any bytes: every line is tested.
inline constexpr StartBytes kAnyStart{};

}  // namespace tolv::lines
