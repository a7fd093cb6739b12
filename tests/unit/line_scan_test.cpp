#include "lines/line_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "line_scan_check.h"

namespace tolv::lines {
namespace {

using testing::fast_scans;
using testing::lines_handed_out;
using testing::ScanFilter;

std::size_t next(std::minstd_rand& random) { return static_cast<std::size_t>(random()); }

TEST(LineScan, LineFeedMasksAgreeByteForByte) {
  std::minstd_rand random(7);
  std::string block(kScanBlock, 'x');
  for (int round = 0; round < 2000; ++round) {
    for (char& c : block) {
      const std::size_t pick = next(random) % 8;
      c = pick == 0   ? '\n'
          : pick == 1 ? '\x0b'
          : pick == 2 ? '\x8a'
                      : static_cast<char>(next(random));
    }
    std::uint64_t expected = 0;
    for (std::size_t i = 0; i < kScanBlock; ++i) {
      if (block[i] == '\n') expected |= std::uint64_t{1} << i;
    }
    std::uint64_t counts = 0;
    ASSERT_EQ(line_feed_mask(block.data(), counts), expected);
    ASSERT_EQ(add_bytes(counts), count_bits(expected));
    ASSERT_EQ(line_feed_mask_by_words(block.data(), counts), expected);
    ASSERT_EQ(add_bytes(counts), count_bits(expected));
    // Spread over the bytes as bits_per_byte spreads it: sums of such
    // counts must keep fitting a byte.
    for (std::size_t i = 0; i < 8; ++i) ASSERT_LE((counts >> (8 * i)) & 0xff, 8u);
  }
}

TEST(LineScan, ListsTheSetBitsOfABlockInOrder) {
  std::minstd_rand random(11);
  for (int round = 0; round < 4000; ++round) {
    // From no bit to all of them, through the usual few and the eight
    // that are stored without a test.
    const std::size_t density = static_cast<std::size_t>(round % 9);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kScanBlock; ++i) {
      if (next(random) % 8 < density) bits |= std::uint64_t{1} << i;
    }
    if (round % 9 == 1) bits = std::uint64_t{1} << (round % 64);
    std::vector<std::uint16_t> expected;
    for (std::size_t i = 0; i < kScanBlock; ++i) {
      if (((bits >> i) & 1) != 0) expected.push_back(static_cast<std::uint16_t>(960 + i));
    }
    std::vector<std::uint16_t> listed(kScanBlock + 8);
    list_bits<8>(bits, 960, listed.data());
    listed.resize(expected.size());
    ASSERT_EQ(listed, expected) << std::hex << bits;
    listed.assign(kScanBlock + 4, 0);
    list_bits<4>(bits, 960, listed.data());
    listed.resize(expected.size());
    ASSERT_EQ(listed, expected) << std::hex << bits;
    ASSERT_EQ(count_bits(bits), expected.size());
  }
}

// The tables let through every pair they were built from, and hold the
// first bytes exactly while there are up to eight groups of them; with
// more, they let more through, never fewer.
TEST(LineScan, StartTablesLetThroughTheirPairs) {
  using Pair = StartBytes::Pair;
  const auto groups = [](const std::array<unsigned char, 16>& low,
                         const std::array<unsigned char, 16>& high, unsigned byte) {
    return static_cast<unsigned>(low[byte & 15] & high[byte >> 4]);
  };
  const auto through = [&](const StartBytes& set, unsigned first, unsigned second) {
    return (groups(set.first_low, set.first_high, first) &
            groups(set.second_low, set.second_high, second)) != 0;
  };
  // Both cases of a letter are one group; '0' and 0xe9 are groups of their own.
  const std::array<Pair, 6> few{Pair{'a', 'k'}, Pair{'A', 'K'}, Pair{'z', 'o'},
                                Pair{'Z', 'O'}, Pair{'0', '0'}, Pair{0xe9, 0x01}};
  const StartBytes set = StartBytes::of(few, few.size(), 8);
  ASSERT_TRUE(set.by_halves);
  EXPECT_EQ(set.pairs_from, 8u);
  for (const Pair& pair : few) EXPECT_TRUE(through(set, pair.first, pair.second));
  for (unsigned byte = 0; byte < 256; ++byte) {
    const bool first =
        byte == 'a' || byte == 'A' || byte == 'z' || byte == 'Z' || byte == '0' || byte == 0xe9;
    EXPECT_EQ(groups(set.first_low, set.first_high, byte) != 0, first) << byte;
  }
  EXPECT_TRUE(through(set, 'a', 'K'));  // a letter's cases share their group
  EXPECT_FALSE(through(set, 'a', 'o'));
  EXPECT_FALSE(through(set, 'z', 'k'));
  EXPECT_FALSE(through(set, '0', 0x01));

  std::array<Pair, 20> many{};
  for (unsigned i = 0; i < many.size(); ++i) {
    many[i] = {static_cast<unsigned char>('!' + i), static_cast<unsigned char>('a' + i)};
  }
  const StartBytes wide = StartBytes::of(many, many.size(), 2);
  for (const Pair& pair : many) EXPECT_TRUE(through(wide, pair.first, pair.second));
  EXPECT_FALSE(kAnyStart.by_halves);
}

// Contents that put line feeds, CR LF pairs, Ctrl-Z and long lines at the
// edges of blocks (64 bytes) and stretches (1024 bytes).
std::vector<std::string> edge_contents() {
  std::vector<std::string> contents = {
      "",
      "\n",
      "k",
      "k\r",
      "k\r\n",
      "\r\n\r\n\r\nk\r\n",
      std::string("k\0x\nK\0\r\n", 9),
      "kx\nk\nK\r\nKa\rk\r\r\nkk\x1ak\nk\n",
      "\x1ak\n",
  };
  for (std::size_t edge : {63u, 64u, 65u, 127u, 128u, 1023u, 1024u, 1025u, 2048u}) {
    for (std::size_t before : {0u, 1u, 2u}) {
      const std::size_t at = edge - before;
      contents.push_back(std::string(at, 'y') + "\nk" + std::string(20, 'z') + "\r\nk\n");
      contents.push_back("k" + std::string(at - 1, 'y') + "\r\nk\r\n");
      contents.push_back(std::string(at, '\n') + "k\n");
      contents.push_back("x\n" + std::string(at, 'k') + "\n" + std::string(at, 'y'));
    }
  }
  std::string short_lines;
  for (std::size_t i = 0; i < 400; ++i) {
    short_lines += (i % 3 == 0 ? "k" : i % 3 == 1 ? "Kx" : "y") + std::string(i % 7, 'a') + "\r\n";
  }
  contents.push_back(short_lines);
  return contents;
}

// Random bytes, most of them the ones that matter to the reader.
std::string random_content(std::minstd_rand& random, std::size_t size) {
  static const char kBytes[] = {'\n', '\n', '\n', '\r', '\r', 'k',
                                'K',  'x',  'y',  ' ',  '\0', '\x1a'};
  std::string content;
  while (content.size() < size) {
    const std::size_t pick = next(random) % 40;
    if (pick == 0) {
      content.append(next(random) % 1500, 'y');  // longer than the limit, or a stretch
    } else if (pick == 1) {
      content += "k\r\n";
    } else {
      content.push_back(kBytes[next(random) % (sizeof kBytes - (pick % 5 == 0 ? 0 : 1))]);
    }
  }
  return content;
}

void expect_scans_agree(const std::string& content, std::size_t buffer, std::size_t chunk,
                        std::size_t max_chars) {
  for (ScanFilter filter : {ScanFilter::every_line, ScanFilter::first_bytes, ScanFilter::first_two,
                            ScanFilter::mixed}) {
    const auto plain = lines_handed_out(content, buffer, chunk, LineScan::plain, filter, max_chars);
    for (LineScan scan : fast_scans()) {
      const auto fast = lines_handed_out(content, buffer, chunk, scan, filter, max_chars);
      ASSERT_TRUE(plain == fast) << "scan " << static_cast<int>(scan) << ", buffer of " << buffer
                                 << ", reads of " << chunk << ", limit " << max_chars << ", filter "
                                 << static_cast<int>(filter) << ", content of " << content.size()
                                 << " bytes: " << content.substr(0, 40);
    }
  }
}

// Both scans hand out the same lines, numbers and cut flags for every
// buffer size from 1 up.
TEST(LineScan, BlockScanGivesThePlainScansLines) {
  for (const std::string& content : edge_contents()) {
    const std::size_t largest = std::min<std::size_t>(content.size() + 2, 300);
    for (std::size_t buffer = 1; buffer <= largest; ++buffer) {
      expect_scans_agree(content, buffer, 4096, 254);
    }
    for (std::size_t buffer : {1023u, 1024u, 1025u, 4096u, 65536u}) {
      expect_scans_agree(content, buffer, 4096, 254);
      expect_scans_agree(content, buffer, 61, 10);
    }
  }
  std::minstd_rand random(2024);
  for (int round = 0; round < 60; ++round) {
    const std::string content = random_content(random, next(random) % 5000);
    const std::size_t max_chars = round % 3 == 0 ? 10 : 254;
    const std::size_t chunk = round % 2 == 0 ? 65536 : 1 + next(random) % 700;
    for (std::size_t buffer = 1; buffer <= 70; ++buffer) {
      expect_scans_agree(content, buffer, chunk, max_chars);
    }
    for (std::size_t buffer : {255u, 1024u, 1500u, 65536u}) {
      expect_scans_agree(content, buffer, chunk, max_chars);
    }
  }
}

}  // namespace
}  // namespace tolv::lines
