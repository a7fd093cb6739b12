#include "platform/line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "line_scan_check.h"

namespace tolv::platform {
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

// The tables hold a set exactly while it spans up to eight high halves of
// a byte; a wider set is not held, and every line is then tested.
TEST(LineScan, FirstByteTablesHoldTheirSetExactly) {
  const auto in_tables = [](const FirstBytes& set, unsigned byte) {
    return (set.low[byte & 15] & set.high[byte >> 4]) != 0;
  };
  const std::array<unsigned char, 6> letters{'a', 'A', 'z', 'Z', '0', 0xe9};
  const FirstBytes set = FirstBytes::of(letters);
  ASSERT_TRUE(set.by_halves);
  for (unsigned byte = 0; byte < 256; ++byte) {
    const bool member = std::find(letters.begin(), letters.end(), byte) != letters.end();
    EXPECT_EQ(in_tables(set, byte), member) << byte;
  }
  std::array<unsigned char, 8> eight{};
  std::array<unsigned char, 9> nine{};
  for (unsigned i = 0; i < 9; ++i) {
    if (i < 8) eight[i] = static_cast<unsigned char>(0x10 * i + 3);
    nine[i] = static_cast<unsigned char>(0x10 * i + 3);
  }
  EXPECT_TRUE(FirstBytes::of(eight).by_halves);
  for (unsigned byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(in_tables(FirstBytes::of(eight), byte), byte < 0x80 && (byte & 15) == 3) << byte;
  }
  EXPECT_FALSE(FirstBytes::of(nine).by_halves);
  EXPECT_FALSE(kAnyFirstByte.by_halves);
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
  for (ScanFilter filter : {ScanFilter::every_line, ScanFilter::first_bytes, ScanFilter::mixed}) {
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
}  // namespace tolv::platform
