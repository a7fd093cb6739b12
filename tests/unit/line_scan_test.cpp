#include "lines/line_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "config/checked_lines.h"
#include "config/config_reader.h"
#include "config/keyword_filter.h"
#include "line_scan_check.h"

namespace tolv::lines {
namespace {

using testing::fast_scans;
using testing::lines_handed_out;
using testing::ScanFilter;

std::size_t next(std::minstd_rand& random) { return static_cast<std::size_t>(random()); }

// Each block type's masks against their definition, byte by byte.
TEST(LineScan, BlockMasksAgreeByteForByte) {
  std::minstd_rand random(7);
  std::string block(kScanReach, 'x');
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
    ASSERT_EQ(line_feed_mask_by_words(block.data()), expected);
    ASSERT_EQ(blocks::Block::masks(block.data()).line_feeds, expected);
#if defined(TOLV_VECTOR_SCAN)
    if (!vector_scan_available()) continue;
    if (round % 2 == 0) {
      // Now and then a start that the tables let through.
      for (std::size_t at = next(random) % 8; at + 3 < kScanReach; at += 1 + next(random) % 16) {
        block.replace(at, 3, round % 4 == 0 ? "Adr" : "\tSy");
      }
    }
    const StartBytes& starts = testing::checked_filter().start_bytes();
    const BlockMasks pairs = vectors::Block<2>(starts).masks(block.data());
    const BlockMasks triples = vectors::Block<3>(starts).masks(block.data());
    for (std::size_t i = 0; i < kScanBlock; ++i) {
      const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(block[at]); };
      for (const BlockMasks& found : {pairs, triples}) {
        ASSERT_EQ((found.line_feeds >> i) & 1, block[i] == '\n' ? 1u : 0u) << i;
        ASSERT_EQ((found.firsts >> i) & 1, starts.lets_through_first(byte(i)) ? 1u : 0u) << i;
      }
      ASSERT_EQ((pairs.starts >> i) & 1, starts.lets_through(byte(i), byte(i + 1)) ? 1u : 0u) << i;
      ASSERT_EQ((triples.starts >> i) & 1,
                starts.lets_through(byte(i), byte(i + 1), byte(i + 2)) ? 1u : 0u)
          << i;
    }
#endif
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

// What the tables let through of each start, against the rules.
void expect_tables_hold(const StartRules& rules, const StartBytes& tables, const char* name) {
  ASSERT_TRUE(tables.exact) << name;
  for (unsigned first = 0; first < 256; ++first) {
    const auto a = static_cast<unsigned char>(first);
    ASSERT_EQ(tables.lets_through_first(a), rules.firsts().has(a)) << name << ", byte " << first;
    if (!rules.firsts().has(a)) continue;
    for (unsigned second = 0; second < 256; ++second) {
      for (unsigned third = 0; third < 256; third += 1 + second % 7) {
        const auto b = static_cast<unsigned char>(second);
        const auto c = static_cast<unsigned char>(third);
        if (rules.allows(a, b, c)) {
          ASSERT_TRUE(tables.lets_through(a, b, c))
              << name << ": " << first << " " << second << " " << third;
        }
      }
    }
  }
}

// The tables let through every start of their rules and hold the first
// bytes exactly, however many there are; rules that no eight groups hold
// let every line through and say so.
TEST(LineScan, StartTablesHoldTheirRules) {
  StartRules few;
  few.allow('a', ByteSet::of_letters("k", 1), ByteSet::of_letters("a", 1))
      .allow('A', ByteSet::of_letters("k", 1), ByteSet::of_letters("a", 1))
      .allow('0', ByteSet().add('0'))
      .allow(0xe9, ByteSet().add(0x01));
  const StartBytes few_tables = StartBytes::of(few, 8);
  EXPECT_EQ(few_tables.bytes_from, 8u);
  EXPECT_EQ(few_tables.bytes_tested, 3u);
  expect_tables_hold(few, few_tables, "few");
  EXPECT_FALSE(few_tables.lets_through('a', 'o', 'a'));
  EXPECT_FALSE(few_tables.lets_through('a', 'k', 'b'));
  EXPECT_FALSE(few_tables.lets_through('0', 0x01, 'x'));

  // Every letter in either case, each with a second letter of its own, and
  // bytes that are no letters: far more than eight first bytes.
  StartRules many;
  for (unsigned i = 0; i < 26; ++i) {
    const char second = static_cast<char>('a' + (i * 7) % 26);
    many.allow(static_cast<unsigned char>('a' + i), ByteSet::of_letters(&second, 1));
    many.allow(static_cast<unsigned char>('A' + i), ByteSet::of_letters(&second, 1));
  }
  for (const unsigned first : {0x09u, 0x20u, 0xefu, 0xfeu, 0xffu, 0x00u, 0x7fu}) {
    many.allow(static_cast<unsigned char>(first), ByteSet::every());
  }
  expect_tables_hold(many, StartBytes::of(many, 3), "many");
  // No rule of these looks at a third byte, so a scan need not.
  EXPECT_EQ(StartBytes::of(many, 3).bytes_tested, 2u);

  std::minstd_rand random(5);
  for (int round = 0; round < 40; ++round) {
    StartRules rules;
    for (std::size_t i = 0, count = 1 + next(random) % 40; i < count; ++i) {
      ByteSet seconds;
      ByteSet thirds;
      for (std::size_t j = 0; j < 3; ++j) {
        seconds.add(static_cast<unsigned char>(next(random)));
        thirds.add(static_cast<unsigned char>(next(random)));
      }
      // Letters in both cases mostly, as the filters have them.
      const auto first =
          static_cast<unsigned char>(round % 2 == 0 ? 'A' + next(random) % 58 : next(random) % 256);
      rules.allow(first, seconds, thirds);
    }
    const StartBytes tables = StartBytes::of(rules, 3);
    if (!tables.exact) {
      for (unsigned byte = 0; byte < 256; ++byte) {
        ASSERT_TRUE(tables.lets_through(static_cast<unsigned char>(byte), 0, 0));
      }
      continue;
    }
    expect_tables_hold(rules, tables, "random");
  }

  // Bytes whose halves pair with no other's: sixteen groups.
  StartRules diagonal;
  for (unsigned half = 0; half < 16; ++half) {
    diagonal.allow(static_cast<unsigned char>(17 * half), ByteSet::every());
  }
  EXPECT_FALSE(StartBytes::of(diagonal, 3).exact);
}

// The reader's own filters: their tables hold what the filters' rules say.
TEST(LineScan, TheReadersTablesHoldTheirRules) {
  EXPECT_TRUE(testing::keyword_filter().start_bytes().exact);
  EXPECT_TRUE(testing::checked_filter().start_bytes().exact);
  expect_tables_hold(keyword_start_rules(keyword_table(), 2),
                     testing::keyword_filter().start_bytes(), "keyword lines");
  StartRules checked = keyword_start_rules(keyword_table(), 3);
  checked.allow(CheckedLines(keyword_table()).start_rules());
  expect_tables_hold(checked, testing::checked_filter().start_bytes(), "checked lines");
}

// tolvcheck's test of a line's first bytes takes exactly what its rules
// say: every pair of first bytes, with thirds at the edges of the letters,
// and the shorter lines that the first byte decides.
TEST(LineScan, TolvchecksTestTakesWhatItsRulesSay) {
  const CheckedLines lines(keyword_table());
  const StartRules rules = lines.start_rules();
  for (unsigned first = 0; first < 256; ++first) {
    const auto b0 = static_cast<unsigned char>(first);
    for (std::size_t available : {1u, 2u}) {
      const char text[3] = {static_cast<char>(b0), 'o', 'o'};
      ASSERT_EQ(lines.may_want(text, available), rules.firsts().has(b0)) << first;
    }
    for (unsigned second = 0; second < 256; ++second) {
      for (const unsigned third : {0x00u, 0x0Au, 0x20u, 0x40u, 0x41u, 0x5Au, 0x5Bu, 0x60u, 0x61u,
                                   0x6Fu, 0x7Au, 0x7Bu, 0xC1u, 0xE1u, 0xFFu}) {
        const char text[3] = {static_cast<char>(b0), static_cast<char>(second),
                              static_cast<char>(third)};
        ASSERT_EQ(lines.may_want(text, 3), rules.allows(b0, static_cast<unsigned char>(second),
                                                        static_cast<unsigned char>(third)))
            << first << " " << second << " " << third;
      }
    }
  }
  EXPECT_FALSE(lines.may_want("", 0));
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

// Random bytes, most of them the ones that matter to the reader, and words
// that matter to tolvcheck.
std::string random_content(std::minstd_rand& random, std::size_t size) {
  static const char kBytes[] = {'\n', '\n', '\n', '\r', '\r', 'k',  'K',
                                'x',  'y',  ' ',  '\t', 'a',  '\0', '\x1a'};
  static const char* const kWords[] = {
      "System ",   "Adress ", "NetMial", "Zoen", "  Sysop", "\xEF\xBB\xBFSystem",
      "ab",        "Sysopp",  "Aka",     "Pnt",  "Include", "\xFF\xFE",
      "Baud 3",    "Ssyop",   "Nitmail", "oZne", "Dadress", "Sestem",
      "Pxivatenet"};
  std::string content;
  while (content.size() < size) {
    const std::size_t pick = next(random) % 40;
    if (pick == 0) {
      content.append(next(random) % 1500, 'y');  // longer than the limit, or a stretch
    } else if (pick == 1) {
      content += "k\r\n";
    } else if (pick < 6) {
      content += kWords[next(random) % std::size(kWords)];
    } else {
      // Ctrl-Z now and then.
      content.push_back(kBytes[next(random) % (sizeof kBytes - (pick % 5 == 0 ? 0 : 1))]);
    }
  }
  return content;
}

void expect_scans_agree(const std::string& content, std::size_t buffer, std::size_t chunk,
                        std::size_t max_chars) {
  for (const ScanFilter filter : testing::kScanFilters) {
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

// Every scan hands out the same lines, numbers and cut flags as the plain
// one, for every buffer size from 1 to 300 and some larger.
TEST(LineScan, BlockScansGiveThePlainScansLines) {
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
  for (int round = 0; round < 24; ++round) {
    const std::string content = random_content(random, next(random) % (round < 16 ? 700 : 5000));
    const std::size_t max_chars = round % 3 == 0 ? 10 : 254;
    const std::size_t chunk = round % 2 == 0 ? 65536 : 1 + next(random) % 700;
    for (std::size_t buffer = 1; buffer <= (round < 16 ? 300 : 40); ++buffer) {
      expect_scans_agree(content, buffer, chunk, max_chars);
    }
    for (std::size_t buffer : {511u, 1024u, 1500u, 65536u}) {
      expect_scans_agree(content, buffer, chunk, max_chars);
    }
  }
}

// tolvcheck is handed every line it does something with: a keyword line,
// an indented keyword, a byte-order mark, a near miss.
void expect_checked_lines_handed(const std::string& content, std::size_t buffer) {
  std::vector<LineScan> scans = fast_scans();
  scans.push_back(LineScan::plain);
  for (const LineScan scan : scans) {
    EXPECT_EQ(testing::checked_line_missed(content, buffer, 4096, scan), "")
        << "scan " << static_cast<int>(scan) << ", buffer of " << buffer;
  }
}

TEST(LineScan, TolvcheckIsHandedTheLinesItLooksAt) {
  std::minstd_rand random(31);
  for (int round = 0; round < 40; ++round) {
    const std::string content = random_content(random, next(random) % 3000);
    for (std::size_t buffer : {1u, 7u, 64u, 300u, 65536u}) {
      expect_checked_lines_handed(content, buffer);
    }
  }
}

}  // namespace
}  // namespace tolv::lines
