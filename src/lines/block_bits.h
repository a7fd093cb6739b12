// Bit masks over blocks of 64 bytes, bit i for byte i, and what the line
// scans do with them: count their bits and list where they are set. In
// portable code, the same on every CPU.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolv::lines {

constexpr std::size_t kScanBlock = 64;
constexpr std::size_t kScanStretch = 1024;
constexpr std::size_t kStretchBlocks = kScanStretch / kScanBlock;
// The bytes a block scan reads from a block's start: the block and the two
// after it, which the test of a line's first three bytes looks at.
constexpr std::size_t kScanReach = kScanBlock + 2;

// `bits` must not be 0.
inline unsigned lowest_bit(std::uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits));
}
inline unsigned highest_bit(std::uint64_t bits) {
  return 63u - static_cast<unsigned>(__builtin_clzll(bits));
}
// Eight bytes from `bytes`, the first the lowest, on a CPU of either byte
// order; the compiler makes it one load where it can.
inline std::uint64_t eight_bytes(const char* bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return word;
}

// In portable code: without a popcount instruction the compiler's builtin
// is a call.
inline std::size_t count_bits(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555ull;
  bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
  bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return static_cast<std::size_t>((bits * 0x0101010101010101ull) >> 56);
}

// The bits of the bytes of a block at `at` that lie before `end`.
inline std::uint64_t block_inside(std::size_t at, std::size_t end) {
  const std::size_t left = end - at;
  return left >= kScanBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
}

// The bits of the bytes of a block at `at` that lie at or after `from`.
inline std::uint64_t block_from(std::size_t at, std::size_t from) {
  if (from <= at) return ~std::uint64_t{0};
  return from - at >= kScanBlock ? 0 : ~((std::uint64_t{1} << (from - at)) - 1);
}

// Stores at `out` the offsets `base` + i of the set bits i of `bits`,
// lowest first. The first `Stored` are stored whatever the count, and
// nearly every block has no more, so listing a block costs no branch that
// guesses wrong; `out` must have room for `Stored` more than the bits set.
template <std::size_t Stored>
inline void list_bits(std::uint64_t bits, std::uint16_t base, std::uint16_t* out) {
  // Leaves the lowest bit of any non-zero word where it is, and gives an
  // empty word one, so that lowest_bit is asked of no 0.
  constexpr std::uint64_t kGuard = std::uint64_t{1} << 63;
  for (std::size_t i = 0; i < Stored; ++i) {
    out[i] = static_cast<std::uint16_t>(base + lowest_bit(bits | kGuard));
    bits &= bits - 1;
  }
  for (std::size_t i = Stored; bits != 0; ++i) {
    out[i] = static_cast<std::uint16_t>(base + lowest_bit(bits));
    bits &= bits - 1;
  }
}

}  // namespace tolv::lines
