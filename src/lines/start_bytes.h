// The first three bytes of the lines a filter may want, as tables that a
// vector scan looks up sixteen bytes at a time; built when the program is
// compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolv::lines {

class ByteSet {
 public:
  static constexpr ByteSet every() {
    ByteSet set;
    for (std::uint64_t& word : set.words_) word = ~std::uint64_t{0};
    return set;
  }
  // Each of `bytes`, and each ASCII letter among them in either case.
  static constexpr ByteSet of_letters(const char* bytes, std::size_t count) {
    ByteSet set;
    for (std::size_t i = 0; i < count; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      set.add(byte);
      if ((byte | 0x20u) >= 'a' && (byte | 0x20u) <= 'z') {
        set.add(static_cast<unsigned char>(byte ^ 0x20u));
      }
    }
    return set;
  }
  constexpr ByteSet& add(unsigned char byte) {
    words_[byte >> 6] |= std::uint64_t{1} << (byte & 63u);
    return *this;
  }
  constexpr ByteSet& add(const ByteSet& other) {
    for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
    return *this;
  }
  constexpr bool has(unsigned char byte) const {
    return ((words_[byte >> 6] >> (byte & 63u)) & 1u) != 0;
  }
  constexpr bool empty() const { return (words_[0] | words_[1] | words_[2] | words_[3]) == 0; }

 private:
  std::array<std::uint64_t, 4> words_{};
};

// Which lines may be wanted, by their first three bytes.
class StartRules {
 public:
  // Lines that start with `first`, then a byte of `seconds`, then one of
  // `thirds`.
  constexpr StartRules& allow(unsigned char first, const ByteSet& seconds,
                              const ByteSet& thirds = ByteSet::every()) {
    firsts_.add(first);
    seconds_[first].add(seconds);
    thirds_[first].add(thirds);
    return *this;
  }
  constexpr StartRules& allow(const StartRules& other) {
    for (unsigned first = 0; first < 256; ++first) {
      const auto byte = static_cast<unsigned char>(first);
      if (other.firsts_.has(byte)) allow(byte, other.seconds_[byte], other.thirds_[byte]);
    }
    return *this;
  }

  constexpr const ByteSet& firsts() const { return firsts_; }
  constexpr const ByteSet& seconds(unsigned char first) const { return seconds_[first]; }
  constexpr const ByteSet& thirds(unsigned char first) const { return thirds_[first]; }
  constexpr bool allows(unsigned char first, unsigned char second, unsigned char third) const {
    return firsts_.has(first) && seconds_[first].has(second) && thirds_[first].has(third);
  }

 private:
  ByteSet firsts_;
  std::array<ByteSet, 256> seconds_{};
  std::array<ByteSet, 256> thirds_{};
};

// The rules as tables of sixteen that a byte shuffle looks up by each half
// of a byte. The lines' first bytes fall into groups, a bit each, of at most
// eight: first_low[l] & first_high[h] holds the groups of byte 16 h + l as a
// first byte, second_* and third_* those it may belong to as a second and a
// third. A line can be wanted when its three bytes share a group. A group's
// first bytes are all the pairs of its halves, so groups are merged only
// where that keeps the first bytes exactly those of the rules, the merge
// letting the fewest more starts through; the tables may let through more
// starts than the rules, never fewer. Rules that no eight such groups hold
// are not `exact`, which the filters assert when they are compiled.
// A line with fewer than `bytes_from` bytes available is judged on its
// first byte alone, as a filter may judge it. `bytes_tested` is 2 where the
// tables let every third byte through, so that a scan need not look.
struct StartBytes {
  std::array<std::uint8_t, 16> first_low{};
  std::array<std::uint8_t, 16> first_high{};
  std::array<std::uint8_t, 16> second_low{};
  std::array<std::uint8_t, 16> second_high{};
  std::array<std::uint8_t, 16> third_low{};
  std::array<std::uint8_t, 16> third_high{};
  std::size_t bytes_from = 3;
  std::size_t bytes_tested = 3;
  bool exact = false;

  static constexpr StartBytes of(const StartRules& rules, std::size_t bytes_from);
  // Every line.
  static constexpr StartBytes every(std::size_t bytes_from) {
    StartBytes tables;
    for (auto* table : {&tables.first_low, &tables.first_high, &tables.second_low,
                        &tables.second_high, &tables.third_low, &tables.third_high}) {
      for (std::uint8_t& groups : *table) groups = 0xff;
    }
    tables.bytes_from = bytes_from < 3 ? 3 : bytes_from;
    tables.bytes_tested = 2;
    tables.exact = true;
    return tables;
  }

  constexpr bool lets_through_first(unsigned char first) const {
    return (first_low[first & 15u] & first_high[first >> 4]) != 0;
  }
  constexpr bool lets_through(unsigned char first, unsigned char second) const {
    return (first_low[first & 15u] & first_high[first >> 4] & second_low[second & 15u] &
            second_high[second >> 4]) != 0;
  }
  constexpr bool lets_through(unsigned char first, unsigned char second,
                              unsigned char third) const {
    return (first_low[first & 15u] & first_high[first >> 4] & second_low[second & 15u] &
            second_high[second >> 4] & third_low[third & 15u] & third_high[third >> 4]) != 0;
  }
};

namespace start_groups {

// A set of bytes as all pairs of a set of low halves and a set of high
// halves, one bit for each half.
struct Halves {
  unsigned low = 0;  // bit l: low half l; only the lowest 16 are used
  unsigned high = 0;

  static constexpr Halves of(const ByteSet& bytes) {
    Halves halves;
    for (unsigned byte = 0; byte < 256; ++byte) {
      if (bytes.has(static_cast<unsigned char>(byte))) {
        halves.low |= 1u << (byte & 15u);
        halves.high |= 1u << (byte >> 4);
      }
    }
    return halves;
  }
  constexpr bool operator==(const Halves& other) const {
    return low == other.low && high == other.high;
  }
  constexpr Halves with(const Halves& other) const {
    return Halves{low | other.low, high | other.high};
  }
  constexpr std::uint64_t size() const { return count(low) * count(high); }
  static constexpr std::uint64_t count(unsigned bits) {
    std::uint64_t n = 0;
    for (; bits != 0; bits &= bits - 1) ++n;
    return n;
  }
  // Every pair is in `bytes`.
  constexpr bool within(const ByteSet& bytes) const {
    for (unsigned l = 0; l < 16; ++l) {
      if (((low >> l) & 1u) == 0) continue;
      for (unsigned h = 0; h < 16; ++h) {
        if (((high >> h) & 1u) != 0 && !bytes.has(static_cast<unsigned char>(16 * h + l))) {
          return false;
        }
      }
    }
    return true;
  }
};

struct Group {
  Halves first;
  Halves second;
  Halves third;
  constexpr Group with(const Group& other) const {
    return Group{first.with(other.first), second.with(other.second), third.with(other.third)};
  }
  // The starts the group lets through.
  constexpr std::uint64_t size() const { return first.size() * second.size() * third.size(); }
};

constexpr std::size_t kBits = 8;

}  // namespace start_groups

constexpr StartBytes StartBytes::of(const StartRules& rules, std::size_t bytes_from) {
  using start_groups::Group;
  using start_groups::Halves;
  std::array<Group, 256> groups{};
  std::size_t count = 0;
  for (unsigned first = 0; first < 256; ++first) {
    const auto byte = static_cast<unsigned char>(first);
    if (!rules.firsts().has(byte)) continue;
    groups[count++] = Group{Halves::of(ByteSet().add(byte)), Halves::of(rules.seconds(byte)),
                            Halves::of(rules.thirds(byte))};
  }
  // Groups alike but for their first bytes' low halves merge at no cost.
  for (std::size_t a = 0; a < count; ++a) {
    for (std::size_t b = a + 1; b < count;) {
      const Group& other = groups[b];
      if (other.first.high == groups[a].first.high && other.second == groups[a].second &&
          other.third == groups[a].third) {
        groups[a] = groups[a].with(other);
        groups[b] = groups[--count];
      } else {
        ++b;
      }
    }
  }
  while (count > start_groups::kBits) {
    // The merge that lets the fewest more starts through.
    std::size_t best_a = count;
    std::size_t best_b = count;
    std::uint64_t best_cost = ~std::uint64_t{0};
    for (std::size_t a = 0; a < count; ++a) {
      for (std::size_t b = a + 1; b < count; ++b) {
        const Group merged = groups[a].with(groups[b]);
        const std::uint64_t cost = merged.size() - groups[a].size() - groups[b].size();
        if (cost < best_cost && merged.first.within(rules.firsts())) {
          best_a = a;
          best_b = b;
          best_cost = cost;
        }
      }
    }
    if (best_a == count) break;
    groups[best_a] = groups[best_a].with(groups[best_b]);
    groups[best_b] = groups[--count];
  }
  StartBytes tables;
  tables.bytes_from = bytes_from < 3 ? 3 : bytes_from;
  tables.bytes_tested = 2;
  for (std::size_t g = 0; g < count; ++g) {
    if (groups[g].third.size() != 256) tables.bytes_tested = 3;
  }
  tables.exact = count <= start_groups::kBits;
  if (!tables.exact) {
    StartBytes every_start = every(bytes_from);
    every_start.exact = false;
    return every_start;
  }
  for (std::size_t g = 0; g < count; ++g) {
    const auto bit = static_cast<std::uint8_t>(1u << g);
    const auto mark = [bit](std::array<std::uint8_t, 16>& table, unsigned halves) {
      for (std::size_t i = 0; i < 16; ++i) {
        if (((halves >> i) & 1u) != 0) table[i] = static_cast<std::uint8_t>(table[i] | bit);
      }
    };
    mark(tables.first_low, groups[g].first.low);
    mark(tables.first_high, groups[g].first.high);
    mark(tables.second_low, groups[g].second.low);
    mark(tables.second_high, groups[g].second.high);
    mark(tables.third_low, groups[g].third.low);
    mark(tables.third_high, groups[g].third.high);
  }
  return tables;
}

inline constexpr StartBytes kEveryStart = StartBytes::every(3);

}  // namespace tolv::lines
