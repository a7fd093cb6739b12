// The run of ASCII letters that starts a line, folded to lower case and
// found eight bytes at a time: it is looked for on almost every line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolv::check {

// Up to 16 letters, one per byte from the lowest, the bytes past the word 0.
struct FoldedWord {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::size_t size = 0;  // 17: more than 16 letters
};

namespace word_bits {

constexpr std::uint64_t kEach = 0x0101010101010101u;

// Both builds run on little-endian CPUs, where a load puts the first byte
// lowest.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "bytes are loaded first byte lowest");

// Eight bytes from `text`, the first the lowest, in one load.
inline std::uint64_t load_eight(const char* text) {
  std::uint64_t chunk = 0;
  std::memcpy(&chunk, text, sizeof chunk);
  return chunk;
}

// Up to seven bytes, the rest 0.
inline std::uint64_t load_few(const char* text, std::size_t count) {
  std::uint64_t chunk = 0;
  for (std::size_t i = 0; i < count; ++i) {
    chunk |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  }
  return chunk;
}

// The top bit of each byte that is an ASCII letter. The sums stay within
// each byte, as the top bits are cleared first.
inline std::uint64_t letter_bytes(std::uint64_t chunk) {
  const std::uint64_t folded = (chunk | 0x20 * kEach) & 0x7f * kEach;
  return (folded + 0x1f * kEach) & ~(folded + 0x05 * kEach) & ~chunk & 0x80 * kEach;
}

// The letters at the start of a chunk: 0 to 8.
inline std::size_t leading_letters(std::uint64_t chunk) {
  const std::uint64_t others = ~letter_bytes(chunk) & 0x80 * kEach;
  return others == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(others)) / 8;
}

// The lowest `count` bytes (0 to 8) of a chunk.
inline std::uint64_t first_bytes(std::uint64_t chunk, std::size_t count) {
  return count >= 8 ? chunk : chunk & ((std::uint64_t{1} << (8 * count)) - 1);
}

}  // namespace word_bits

inline FoldedWord folded_word(std::string_view line) {
  using namespace word_bits;
  const std::size_t available = line.size();
  const char* const text = line.data();
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  // From eight bytes on, without a branch on the length of the line, as
  // lines of every length come mixed.
  if (available >= 8) {
    low = load_eight(text);
    // Bytes 8 to 15 from the last eight of the first 16, moved down so that
    // byte 8 comes lowest: none when the line has only eight.
    const std::size_t end = available < 16 ? available : 16;
    const std::size_t shift = 8 * (16 - end);
    high = (load_eight(text + end - 8) >> (shift / 2)) >> (shift - shift / 2);
  } else {
    low = load_few(text, available);
  }
  FoldedWord word;
  const std::size_t in_low = leading_letters(low);
  word.size = in_low + (in_low == 8 ? leading_letters(high) : 0);
  if (word.size == 16 && available > 16 &&
      letter_bytes(static_cast<unsigned char>(text[16])) != 0) {
    word.size = 17;
  }
  const std::size_t in_high = word.size > 8 ? word.size - 8 : 0;
  word.low = first_bytes(low | 0x20 * kEach, word.size);
  word.high = first_bytes(high | 0x20 * kEach, in_high > 8 ? 8 : in_high);
  return word;
}

}  // namespace tolv::check
