// The search for line feeds 64 bytes at a time, which lets the line reader
// list the lines of a stretch of its buffer without a search per line. This
// is the only file that knows about the CPU: x86 with SSE2 compares 16 bytes
// at once; every other CPU (a 32-bit Windows machine without SSE2 among
// them) compares the bytes of a 64-bit word at once, in portable code. A
// 64-bit x86 CPU that has AVX2, which the program asks at run time, also
// tests the first two bytes of every line in the same pass.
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
  vectors,  // the same, passing over lines by their first two bytes; blocks
            // where the CPU cannot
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

// The vector scan where this CPU has it, else the block scan; the CMake
// option TOLVCTL_FAST_SCAN=OFF keeps the plain scan, so that a whole build
// can be tested on it.
inline LineScan build_line_scan() {
#if defined(TOLVCTL_PLAIN_SCAN)
  return LineScan::plain;
#else
  return vector_scan_available() ? LineScan::vectors : LineScan::blocks;
#endif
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

// The line feeds of a stretch and the lines before each of its blocks, as
// the vector scan leaves them.
struct StretchMasks {
  std::array<std::uint64_t, kStretchBlocks> line_feeds{};
  std::array<std::size_t, kStretchBlocks> lines_before{};
  std::size_t lines = 0;       // line feeds in the stretch
  std::size_t last_start = 0;  // where its last line starts, which ends after it
};

#if defined(TOLV_VECTOR_SCAN)
#define TOLV_VECTOR_TARGET __attribute__((target("avx2,popcnt,bmi")))

TOLV_VECTOR_TARGET inline __m256i halves_table(const std::array<unsigned char, 16>& halves) {
  return _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(halves.data())));
}

// The groups of each byte of `v` by the tables `low` and `high`.
TOLV_VECTOR_TARGET inline __m256i byte_groups(__m256i v, __m256i low, __m256i high) {
  const __m256i half = _mm256_set1_epi8(0x0f);
  return _mm256_and_si256(
      _mm256_shuffle_epi8(low, _mm256_and_si256(v, half)),
      _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), half)));
}

TOLV_VECTOR_TARGET inline std::uint32_t non_zero_bytes(__m256i v) {
  return ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
}

// A block's line feeds, the bytes that can begin a wanted line, and those
// that can with the byte after them.
struct BlockMasks {
  std::uint64_t line_feeds;
  std::uint64_t firsts;
  std::uint64_t pairs;
};

struct StartTables {
  __m256i first_low, first_high, second_low, second_high;
};

TOLV_VECTOR_TARGET inline BlockMasks block_masks(const char* block, const StartTables& tables) {
  const __m256i line_feed = _mm256_set1_epi8('\n');
  BlockMasks masks{0, 0, 0};
  for (std::size_t part = 0; part < 2; ++part) {
    const char* const at = block + 32 * part;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    const __m256i first = byte_groups(v, tables.first_low, tables.first_high);
    const __m256i both =
        _mm256_and_si256(first, byte_groups(next, tables.second_low, tables.second_high));
    const auto feeds =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, line_feed)));
    masks.line_feeds |= static_cast<std::uint64_t>(feeds) << (32 * part);
    masks.firsts |= static_cast<std::uint64_t>(non_zero_bytes(first)) << (32 * part);
    masks.pairs |= static_cast<std::uint64_t>(non_zero_bytes(both)) << (32 * part);
  }
  return masks;
}

// Lists at `out` the offsets of the line starts of the `span` bytes (1 up
// to kScanStretch) at `bytes` that `starts` lets through, leaving out the
// last line start, and returns how many; `out` must have room for two more.
// The lines from `first_only_from` on are judged on their first byte. Up
// to 64 bytes past the span are read and ignored.
TOLV_VECTOR_TARGET inline std::size_t list_starts_by_vectors(const char* bytes, std::size_t span,
                                                             const StartBytes& starts,
                                                             std::size_t first_only_from,
                                                             StretchMasks& masks,
                                                             std::uint16_t* out) {
  const StartTables tables{halves_table(starts.first_low), halves_table(starts.first_high),
                           halves_table(starts.second_low), halves_table(starts.second_high)};
  const std::size_t blocks = (span + kScanBlock - 1) / kScanBlock;
  // The blocks before the first that runs past the span or holds a line
  // judged on its first byte need no edge masks.
  const std::size_t plain_blocks = std::min(span, first_only_from) / kScanBlock;
  std::uint64_t carry = 1;
  std::size_t lines = 0;
  std::size_t count = 0;
  const auto list = [&](std::size_t block, std::uint64_t line_feeds, std::uint64_t wanted) {
    const auto offset = static_cast<std::uint16_t>(block * kScanBlock);
    const std::uint64_t listed = ((line_feeds << 1) | carry) & wanted;
    carry = line_feeds >> 63;
    masks.line_feeds[block] = line_feeds;
    masks.lines_before[block] = lines;
    lines += static_cast<std::size_t>(__builtin_popcountll(line_feeds));
    list_bits<2>(listed, offset, out + count);
    count += static_cast<std::size_t>(__builtin_popcountll(listed));
  };
  for (std::size_t block = 0; block < plain_blocks; ++block) {
    const BlockMasks found = block_masks(bytes + block * kScanBlock, tables);
    list(block, found.line_feeds, found.pairs);
  }
  for (std::size_t block = plain_blocks; block < blocks; ++block) {
    const std::size_t offset = block * kScanBlock;
    const BlockMasks found = block_masks(bytes + offset, tables);
    const std::uint64_t inside = block_inside(offset, span);
    list(block, found.line_feeds & inside,
         (found.pairs | (found.firsts & block_from(offset, first_only_from))) & inside);
  }
  std::size_t last_start = 0;
  for (std::size_t block = blocks; block-- > 0;) {
    if (masks.line_feeds[block] != 0) {
      last_start = block * kScanBlock + highest_bit(masks.line_feeds[block]) + 1;
      break;
    }
  }
  masks.lines = lines;
  masks.last_start = last_start;
  // The last line start begins a line that ends after the stretch.
  if (count > 0 && out[count - 1] == last_start) --count;
  return count;
}
#undef TOLV_VECTOR_TARGET
#else
// Never called: vector_scan_available() is false.
inline std::size_t list_starts_by_vectors(const char*, std::size_t, const StartBytes&, std::size_t,
                                          StretchMasks&, std::uint16_t*) {
  return 0;
}
#endif

}  // namespace tolv::lines
