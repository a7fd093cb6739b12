// The search for line feeds 64 bytes at a time, which lets the line reader
// list the lines of a stretch of its buffer without a search per line. This
// is the only file that knows about the CPU: each block type here finds a
// block's masks with what its CPU has, and line_listing.h lists the lines
// from them, the same for all. x86 with SSE2 compares 16 bytes at once;
// every other CPU (a 32-bit Windows machine without SSE2 among them)
// compares the bytes of a 64-bit word at once, in portable code. A 64-bit
// x86 CPU that has AVX2, which the program asks at run time, also tests the
// first two or three bytes of every line in the same pass.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "lines/block_bits.h"
#include "lines/start_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define TOLV_VECTOR_SCAN 1
#include <immintrin.h>
#endif

namespace tolv::lines {

enum class LineScan {
  plain,    // one memchr per line: the reference
  blocks,   // lines listed from bit masks of line feeds over blocks
  pairs,    // the same, passing over lines by their first two bytes (AVX2)
  triples,  // the same by their first three bytes (AVX2)
};

// Whether this CPU runs the vector scan: asked once.
inline bool vector_scan_available() {
#if defined(TOLV_VECTOR_SCAN)
  static const bool available = __builtin_cpu_supports("avx2") &&
                                __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
  return available;
#else
  return false;
#endif
}

// The vector scan that tests as many bytes as `starts` do, where this CPU
// has it, else the block scan; the CMake option TOLVCTL_FAST_SCAN=OFF keeps
// the plain scan, so that a whole build can be tested on it.
inline LineScan build_line_scan(const StartBytes& starts) {
#if defined(TOLVCTL_PLAIN_SCAN)
  static_cast<void>(starts);
  return LineScan::plain;
#else
  if (!vector_scan_available()) return LineScan::blocks;
  return starts.bytes_tested == 2 ? LineScan::pairs : LineScan::triples;
#endif
}

// What a block type finds in a block, bit i for byte i: the line feeds, the
// bytes that can start a wanted line with the bytes after them, and those
// that can on their own.
struct BlockMasks {
  std::uint64_t line_feeds;
  std::uint64_t starts;
  std::uint64_t firsts;
};

// The line feeds of a stretch and the lines before each of its blocks, as
// the listing leaves them.
struct StretchMasks {
  std::array<std::uint64_t, kStretchBlocks> line_feeds{};
  std::array<std::size_t, kStretchBlocks> lines_before{};
  std::size_t lines = 0;       // line feeds in the stretch
  std::size_t last_start = 0;  // where its last line starts, which ends after it
};

// The lines a listing hands out from a stretch, offsets from its start:
// where each starts, where its line feed is, and the lines before it in the
// stretch. `starts` first holds the starts of all the lines the tables let
// through, and list_bits stores up to eight past the last.
struct ListedLines {
  std::array<std::uint16_t, kScanStretch + 16> starts{};
  std::array<std::uint16_t, kScanStretch> line_feeds{};
  std::array<std::uint16_t, kScanStretch> indices{};
};

// The line feeds of a block, in portable code: eight bytes in a word at once.
inline std::uint64_t line_feed_mask_by_words(const char* block) {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
  constexpr std::uint64_t kLineFeeds = 0x0a0a0a0a0a0a0a0aull;
  // Gathers bit 8k into bit 56 + k: the terms of the product never share a
  // position, so no carry disturbs the top byte.
  constexpr std::uint64_t kGather = 0x0102040810204080ull;
  std::uint64_t mask = 0;
  for (std::size_t w = 0; w < kScanBlock / 8; ++w) {
    const std::uint64_t x = eight_bytes(block + 8 * w) ^ kLineFeeds;
    // The top bit of each byte of x that is zero, exactly: no borrow
    // crosses from one byte to the next.
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x) & ~kLow7;
    mask |= (((zero >> 7) * kGather) >> 56) << (8 * w);
  }
  return mask;
}

#if defined(__SSE2__)
inline std::uint64_t line_feed_mask_by_sse2(const char* block) {
  const __m128i line_feeds = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kScanBlock / 16; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feeds)));
    mask |= static_cast<std::uint64_t>(bits) << (16 * i);
  }
  return mask;
}
#endif

// Every line start is listed, so most blocks list a few lines each, and a
// line's number and end follow from its place in the list.
namespace blocks {

struct Block {
  explicit Block(const StartBytes&) {}
  static BlockMasks masks(const char* bytes) {
#if defined(__SSE2__)
    return BlockMasks{line_feed_mask_by_sse2(bytes), ~std::uint64_t{0}, ~std::uint64_t{0}};
#else
    return BlockMasks{line_feed_mask_by_words(bytes), ~std::uint64_t{0}, ~std::uint64_t{0}};
#endif
  }
  // Without a popcount instruction the compiler's builtin is a call.
  static std::size_t count(std::uint64_t bits) { return count_bits(bits); }
  static constexpr std::size_t kListed = 8;
  static constexpr bool kEveryStart = true;
};

#include "lines/line_listing.h"

}  // namespace blocks

#if defined(TOLV_VECTOR_SCAN)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,popcnt,bmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt,bmi")
#endif

// The tables' groups of the bytes of each block, 32 at a time, of a line's
// first `Bytes` (2 or 3) bytes; few line starts are candidates.
namespace vectors {

inline __m256i halves_table(const std::array<std::uint8_t, 16>& halves) {
  return _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(halves.data())));
}

template <std::size_t Bytes>
struct Block {
  static_assert(Bytes == 2 || Bytes == 3, "a line's first two or three bytes");
  explicit Block(const StartBytes& starts)
      : first_low(halves_table(starts.first_low)),
        first_high(halves_table(starts.first_high)),
        second_low(halves_table(starts.second_low)),
        second_high(halves_table(starts.second_high)),
        third_low(halves_table(starts.third_low)),
        third_high(halves_table(starts.third_high)) {}

  BlockMasks masks(const char* bytes) const {
    const __m256i line_feed = _mm256_set1_epi8('\n');
    BlockMasks found{0, 0, 0};
    for (std::size_t part = 0; part < 2; ++part) {
      const char* const at = bytes + 32 * part;
      const __m256i v = load(at);
      const __m256i first = groups(v, first_low, first_high);
      __m256i all = _mm256_and_si256(first, groups(load(at + 1), second_low, second_high));
      if constexpr (Bytes == 3) {
        all = _mm256_and_si256(all, groups(load(at + 2), third_low, third_high));
      }
      const auto feeds =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, line_feed)));
      found.line_feeds |= static_cast<std::uint64_t>(feeds) << (32 * part);
      found.starts |= static_cast<std::uint64_t>(non_zero_bytes(all)) << (32 * part);
      found.firsts |= static_cast<std::uint64_t>(non_zero_bytes(first)) << (32 * part);
    }
    return found;
  }
  static std::size_t count(std::uint64_t bits) {
    return static_cast<std::size_t>(__builtin_popcountll(bits));
  }
  static constexpr std::size_t kListed = 2;
  static constexpr bool kEveryStart = false;

 private:
  static __m256i load(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  // The groups of each byte of `v` by the tables of its halves.
  static __m256i groups(__m256i v, __m256i low, __m256i high) {
    const __m256i half = _mm256_set1_epi8(0x0f);
    return _mm256_and_si256(
        _mm256_shuffle_epi8(low, _mm256_and_si256(v, half)),
        _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), half)));
  }
  static std::uint32_t non_zero_bytes(__m256i v) {
    return ~static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
  }

  __m256i first_low, first_high, second_low, second_high, third_low, third_high;
};

#include "lines/line_listing.h"

}  // namespace vectors

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// The listing of `scan` (any but plain) of the stretch of `span` bytes at
// `bytes`, as list_lines in line_listing.h gives it.
template <typename Wanted>
std::size_t list_stretch(LineScan scan, const StartBytes& starts, const Wanted& wanted,
                         const char* bytes, std::size_t span, std::size_t available,
                         StretchMasks& masks, ListedLines& out) {
#if defined(TOLV_VECTOR_SCAN)
  if (scan == LineScan::pairs) {
    return vectors::list_lines<vectors::Block<2>>(starts, wanted, bytes, span, available, masks,
                                                  out);
  }
  if (scan == LineScan::triples) {
    return vectors::list_lines<vectors::Block<3>>(starts, wanted, bytes, span, available, masks,
                                                  out);
  }
#endif
  static_cast<void>(scan);
  return blocks::list_lines<blocks::Block>(starts, wanted, bytes, span, available, masks, out);
}

}  // namespace tolv::lines
