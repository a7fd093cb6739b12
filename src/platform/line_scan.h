// The search for line feeds 64 bytes at a time, which lets the line reader
// list the line starts of a stretch of its buffer without a search per line. This is the
// only file that knows about the CPU: x86 with SSE2 compares 16 bytes at
// once; every other CPU (a 32-bit Windows machine without SSE2 among them)
// compares the bytes of a 64-bit word at once, in portable code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolv::platform {

enum class LineScan {
  plain,   // one memchr per line: the reference
  blocks,  // line starts listed from bit masks of line feeds over blocks
};

// The build's choice; the CMake option TOLVCTL_FAST_SCAN=OFF keeps the plain
// scan, so that a whole build can be tested on it.
#if defined(TOLVCTL_PLAIN_SCAN)
constexpr LineScan kBuildLineScan = LineScan::plain;
#else
constexpr LineScan kBuildLineScan = LineScan::blocks;
#endif

constexpr std::size_t kScanBlock = 64;

// The first bytes of the lines a filter may want; a line that starts with
// any other byte is passed over before the filter is asked.
struct LineStarts {
  std::array<unsigned char, 256> can_start{};  // 1 or 0

  static constexpr LineStarts any() {
    LineStarts starts;
    for (unsigned char& entry : starts.can_start) entry = 1;
    return starts;
  }
};

inline constexpr LineStarts kEveryLineStarts = LineStarts::any();

// `bits` must not be 0.
inline unsigned lowest_bit(std::uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits));
}
inline unsigned highest_bit(std::uint64_t bits) {
  return 63u - static_cast<unsigned>(__builtin_clzll(bits));
}
// The first steps of a count of bits: the count of each byte's bits, in
// the byte. Sums of these over up to 31 words still fit each byte.
inline std::uint64_t bits_per_byte(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555ull;
  bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
  return (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0full;
}
// The sum of the bytes of such a sum, which can pass 255.
inline std::size_t add_bytes(std::uint64_t bytes) {
  const std::uint64_t pairs =
      (bytes & 0x00ff00ff00ff00ffull) + ((bytes >> 8) & 0x00ff00ff00ff00ffull);
  return static_cast<std::size_t>((pairs * 0x0001000100010001ull) >> 48);
}
// In portable code: without a popcount instruction the compiler's builtin
// is a call.
inline std::size_t count_bits(std::uint64_t bits) {
  return static_cast<std::size_t>((bits_per_byte(bits) * 0x0101010101010101ull) >> 56);
}

// The bits of the bytes of a block at `at` that lie before `end`.
inline std::uint64_t block_inside(std::size_t at, std::size_t end) {
  const std::size_t left = end - at;
  return left >= kScanBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
}

// One bit per byte of the kScanBlock bytes at `block`, bit i for byte i, set
// where the byte is a line feed; `counts` gets the count of those line
// feeds spread over its bytes as bits_per_byte spreads it, from the same
// compares, which costs less than counting the mask's bits. Portable: eight
// bytes in a word at once.
inline std::uint64_t line_feed_mask_by_words(const char* block, std::uint64_t& counts) {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
  constexpr std::uint64_t kLineFeeds = 0x0a0a0a0a0a0a0a0aull;
  // Gathers bit 8k into bit 56 + k: the terms of the product never share a
  // position, so no carry disturbs the top byte.
  constexpr std::uint64_t kGather = 0x0102040810204080ull;
  std::uint64_t mask = 0;
  counts = 0;
  for (std::size_t w = 0; w < kScanBlock / 8; ++w) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(block[8 * w + i])) << (8 * i);
    }
    const std::uint64_t x = word ^ kLineFeeds;
    // The top bit of each byte of x that is zero, exactly: no borrow
    // crosses from one byte to the next.
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x) & ~kLow7;
    counts += zero >> 7;
    mask |= (((zero >> 7) * kGather) >> 56) << (8 * w);
  }
  return mask;
}

inline std::uint64_t line_feed_mask(const char* block, std::uint64_t& counts) {
#if defined(__SSE2__)
  const __m128i line_feeds = _mm_set1_epi8('\n');
  __m128i sums = _mm_setzero_si128();
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kScanBlock / 16; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    const __m128i equal = _mm_cmpeq_epi8(bytes, line_feeds);
    sums = _mm_sub_epi8(sums, equal);  // each equal byte is -1
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(equal));
    mask |= static_cast<std::uint64_t>(bits) << (16 * i);
  }
  // Sixteen sums of up to 4 into eight of up to 8.
  sums = _mm_add_epi8(sums, _mm_unpackhi_epi64(sums, sums));
  counts = 0;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&counts), sums);
  return mask;
#else
  return line_feed_mask_by_words(block, counts);
#endif
}

inline std::uint64_t line_feed_mask(const char* block) {
  std::uint64_t counts = 0;
  return line_feed_mask(block, counts);
}
inline std::uint64_t line_feed_mask_by_words(const char* block) {
  std::uint64_t counts = 0;
  return line_feed_mask_by_words(block, counts);
}

// Appends to `out` the offsets `base` + i of the bits i of `line_starts`
// whose byte in `block` `can_start` holds, and returns how many. Each
// offset is stored before it is known whether to keep it, so that the loop
// has no branch but its own. `out` must have room for one per bit.
inline std::size_t list_starts(const char* block, std::uint64_t line_starts,
                               const unsigned char* can_start, std::uint16_t base,
                               std::uint16_t* out) {
  std::size_t count = 0;
  for (std::uint64_t rest = line_starts; rest != 0; rest &= rest - 1) {
    const unsigned bit = lowest_bit(rest);
    out[count] = static_cast<std::uint16_t>(base + bit);
    count += can_start[static_cast<unsigned char>(block[bit])];
  }
  return count;
}

}  // namespace tolv::platform
