/*
 * Checks how a line reader turns raw bytes into lines, whatever the size of its buffer, the size
 * of the reads and the scan that finds the line ends. A fake input deals out a string in small
 * reads, the reader splits it, and a callback collects the lines. Expected lines come from tables
 * or from a slow reference run of one byte at a time with the plain scan. Later tests add a filter
 * on the first bytes, read errors, line numbers, cut lines and stopping midway. A filter comes in
 * two parts that must agree: the start tables and the test of the line itself.
 */
#include "lines/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolv::lines {
namespace {

// Hands out the content in reads of a fixed size, or fails after a number
// of bytes, to show how lines behave across read boundaries.
class ChunkedInput : public platform::InputFile {
 public:
  // With the default fail_after no position ever reaches the limit, so the input ends normally.
  ChunkedInput(std::string content, std::size_t chunk, std::size_t fail_after = std::string::npos)
      : content_(std::move(content)), chunk_(chunk), fail_after_(fail_after) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    // Bytes before the failure are handed out first; only the read after them returns -1.
    if (pos_ >= fail_after_) return -1;
    // At the end of the content this gives 0, the sign of a normal end as opposed to a failure.
    std::size_t n = std::min({size, chunk_, content_.size() - pos_});
    // The difference cannot wrap: the check above has returned already if pos_ had reached
    // fail_after_.
    if (fail_after_ != std::string::npos) n = std::min(n, fail_after_ - pos_);
    content_.copy(buffer, n, pos_);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  // No test here looks at the identity, so an empty one will do.
  platform::FileIdentity identity() const override { return {}; }

 private:
  std::string content_;
  std::size_t chunk_;
  std::size_t fail_after_;
  std::size_t pos_ = 0;
};

// Every scan this CPU can run: the plain one, the reference, first.
std::vector<LineScan> all_scans() {
  std::vector<LineScan> scans{LineScan::plain, LineScan::blocks};
  // The pairs and triples scans need vector support, so they are left out on a CPU without it.
  if (vector_scan_available()) {
    scans.push_back(LineScan::pairs);
    scans.push_back(LineScan::triples);
  }
  return scans;
}

// The tables in starts must let through every line that wanted accepts, or a scan that relies on
// them could drop lines the tests expect.
template <typename Wanted>
std::vector<std::string> read_wanted(platform::InputFile& input, const StartBytes& starts,
                                     const Wanted& wanted, LineScan scan, std::size_t max_chars,
                                     std::size_t buffer) {
  LineReader reader(input, starts, wanted, scan, buffer);
  std::vector<std::string> lines;
  // The view may point into the reader's buffer, which later reads overwrite, so the text is
  // copied before the callback returns. Returning true asks for the next line.
  reader.read(max_chars, [&lines](std::string_view line, std::size_t, bool) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

// Filters nothing: every start and every line is let through. The defaults are a limit of 254
// characters, a buffer of 64 bytes and the plain scan.
std::vector<std::string> read_all(platform::InputFile& input, std::size_t max_chars = 254,
                                  std::size_t buffer = 64, LineScan scan = LineScan::plain) {
  return read_wanted(input, kEveryStart, every_line, scan, max_chars, buffer);
}

using Lines = std::vector<std::string>;

TEST(LineReader, TextModeRules) {
  // Only the CR directly before an LF belongs to the line end, so a\rb\r\r\n keeps its second CR.
  // Ctrl-Z ends the file even inside a line: the tw before it is still a line, the rest is never
  // seen.
  const struct {
    const char* name;
    std::string content;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"lf ends", "one\ntwo\n", {"one", "two"}},
      {"crlf ends", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone cr stays", "a\rb\r\r\n", {"a\rb\r"}},
      {"cr at the very end stays", "a\r", {"a\r"}},
      {"last line without line end", "one\ntwo", {"one", "two"}},
      {"ctrl-z ends the file", "one\ntw\x1ao\nthree\n", {"one", "tw"}},
      {"ctrl-z at the start", "\x1aone\n", {}},
      {"empty lines", "\n\r\n", {"", ""}},
      {"nul bytes are kept for the caller", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    for (const LineScan scan : all_scans()) {
      // Reads of one byte part every CR from its LF; a read of 64 takes each of these contents
      // whole.
      for (std::size_t chunk : {1u, 2u, 3u, 64u}) {
        ChunkedInput input(c.content, chunk);
        EXPECT_EQ(read_all(input, 254, 64, scan), c.lines)
            << c.name << ", reads of " << chunk << ", scan " << static_cast<int>(scan);
      }
    }
  }
}

TEST(LineReader, CrLfPairSplitAcrossTheBuffer) {
  // Buffer of 4: "abc\r" fills it, the "\n" comes with the next read.
  ChunkedInput input("abc\r\nxyz\r\n", 100);
  // If the CR were judged when the buffer fills, the first line would come out as abc\r.
  EXPECT_EQ(read_all(input, 254, 4), (Lines{"abc", "xyz"}));
}

TEST(LineReader, LongLinesKeepTheirStartAndPassOverTheRest) {
  // The limit here is 10 characters without the line end. Nine x and two lone CRs keep the first
  // CR as the tenth character; the second CR and next lie beyond it, so no second line follows.
  const std::string limit(10, 'x');
  const struct {
    const char* name;
    std::string content;
    Lines lines;
  } cases[] = {
      {"nine and lf fit", std::string(9, 'x') + "\nnext\n", {std::string(9, 'x'), "next"}},
      {"nine, cr lf fit", std::string(9, 'x') + "\r\nnext\n", {std::string(9, 'x'), "next"}},
      {"nine and a lone cr fit", std::string(9, 'x') + "\r\rnext\n", {std::string(9, 'x') + "\r"}},
      {"ten fit", limit + "\nnext\n", {limit, "next"}},
      {"longer: rest passed over", limit + "System Y\nnext\n", {limit, "next"}},
      {"much longer without end", limit + std::string(1000, 'y'), {limit}},
  };
  for (const auto& c : cases) {
    for (const LineScan scan : all_scans()) {
      for (std::size_t chunk : {1u, 7u, 64u}) {
        ChunkedInput input(c.content, chunk);
        EXPECT_EQ(read_all(input, 10, 64, scan), c.lines)
            << c.name << ", reads of " << chunk << ", scan " << static_cast<int>(scan);
      }
    }
  }
}

TEST(LineReader, LinesInTheBufferReadAsCopiedOnes) {
  // Lines that lie whole in the buffer are translated in place, the others
  // copied: with a buffer of one byte nearly all are copied. Every mix of
  // the two must read alike.
  const std::string long_line = std::string(300, 'x') + "\r\n";
  // The lines of 253, 254 and 300 characters lie just below, at and above the limit of 254. The
  // explicit length of 12 keeps the text after the NUL.
  const std::string contents[] = {
      "one\r\ntwo\nthree\r\n\r\n\nlast",
      "a\rb\r\r\nc\r",
      std::string("nul\0kept\r\nx\n", 12),
      "ctrl-z\r\nends\x1ahere\r\n",
      std::string(253, 'y') + "\r\n" + std::string(254, 'z') + "\r\n" + long_line + "end\r\n",
  };
  for (const std::string& content : contents) {
    ChunkedInput copies(content, 1);
    // The reference: with one-byte reads and a one-byte buffer, a line longer than that has to be
    // pieced together.
    const Lines expected = read_all(copies, 254, 1);
    for (const LineScan scan : all_scans()) {
      for (std::size_t buffer : {1u, 3u, 7u, 64u, 4096u}) {
        for (std::size_t chunk : {5u, 4096u}) {
          ChunkedInput views(content, chunk);
          EXPECT_EQ(read_all(views, 254, buffer, scan), expected)
              << "buffer of " << buffer << ", reads of " << chunk << ", scan "
              << static_cast<int>(scan) << ": " << content.substr(0, 20);
        }
      }
    }
  }
}

// Wanted: a first byte from "acetyz", or, for lines starting with "p",
// "pq" as the first two bytes; a two-byte test reads past short lines.
bool wanted_start(const char* text, std::size_t available) {
  // The length is checked before each byte is read, so an empty line or a lone p is refused
  // without looking past its end.
  if (available == 0) return false;
  if (text[0] == 'p') return available >= 2 && text[1] == 'q';
  return std::string_view("acetyz").find(text[0]) != std::string_view::npos;
}

// States the same choice as wanted_start in table form. Six first bytes take any second byte,
// because a line of one character is followed by its line end; p takes only q. Change both
// together.
const StartBytes& wanted_starts() {
  static const StartBytes starts = [] {
    StartRules rules;
    for (const char first : std::string_view("acetyz")) {
      rules.allow(static_cast<unsigned char>(first), ByteSet::every());
    }
    rules.allow('p', ByteSet().add('q'));
    return StartBytes::of(rules, 2);
  }();
  return starts;
}

TEST(LineReader, WantedLinesAreTheCopiesThatTheTestAccepts) {
  std::string many;  // more wanted lines than one scan lists
  // Every third line is xray, which the filter refuses; the other 133 are apple and must all
  // arrive.
  for (int i = 0; i < 200; ++i) many += std::string(i % 3 == 0 ? "xray" : "apple") + "\r\n";
  const std::string contents[] = {
      "one\r\ntwo\nthree\r\n\r\n\nlast",
      "a\rb\r\r\nc\r",
      std::string("nul\0kept\r\nx\n", 12),
      "ctrl-z\r\nends\x1ahere\r\nthere\n",
      "y" + std::string(300, 'x') + "\r\nzz\r\n" + std::string(300, 'x') + "\r\nend",
      "p\nq\npq\np\r\npqr\r\np",
      many,
  };
  for (const std::string& content : contents) {
    ChunkedInput copies(content, 1);
    Lines expected;
    for (const std::string& copy : read_all(copies, 254, 1)) {
      // The filter is applied here to finished lines, so the reader's own filtering is compared
      // with a result that did not use it.
      if (wanted_start(copy.data(), copy.size())) expected.push_back(copy);
    }
    for (const LineScan scan : all_scans()) {
      for (std::size_t buffer : {1u, 3u, 7u, 64u, 4096u}) {
        for (std::size_t chunk : {5u, 4096u}) {
          ChunkedInput views(content, chunk);
          EXPECT_EQ(read_wanted(views, wanted_starts(), wanted_start, scan, 254, buffer), expected)
              << "buffer of " << buffer << ", reads of " << chunk << ", scan "
              << static_cast<int>(scan) << ": " << content.substr(0, 20);
        }
      }
    }
  }
}

TEST(LineReader, ReadErrorEndsTheLinesAndIsKept) {
  for (const LineScan scan : all_scans()) {
    // Two reads of three bytes give one and \ntw; the third fails. The unfinished tw is still
    // handed out as a line.
    ChunkedInput failing("one\ntwo\nthree\n", 3, 6);
    LineReader reader(failing, kEveryStart, every_line, scan, 64);
    Lines lines;
    reader.read(254, [&lines](std::string_view line, std::size_t, bool) {
      lines.emplace_back(line);
      return true;
    });
    EXPECT_EQ(lines, (Lines{"one", "tw"}));
    EXPECT_TRUE(reader.failed());

    // The counterpart: an input that simply ends must not be reported as failed.
    ChunkedInput whole("one\ntwo\n", 3);
    LineReader complete(whole, kEveryStart, every_line, scan, 64);
    complete.read(254, [](std::string_view, std::size_t, bool) { return true; });
    EXPECT_FALSE(complete.failed());
  }
}

// The lines handed out by a filter that wants lines starting with "k", with
// the number of each physical line and whether it was cut: lines passed
// over still count, and a line is cut only when more than its line end is
// lost.
TEST(LineReader, NumbersEveryPhysicalLineAndTellsACutOne) {
  // Lines are numbered from 1, and the number is that of the physical line, not of the wanted one.
  struct Seen {
    std::string line;
    std::size_t number;
    bool cut;
    bool operator==(const Seen& other) const {
      return line == other.line && number == other.number && cut == other.cut;
    }
  };
  const auto starts_with_k = [](const char* text, std::size_t available) {
    return available > 0 && text[0] == 'k';
  };
  const StartBytes starts = StartBytes::of(StartRules().allow('k', ByteSet::every()), 1);
  const std::string ten(10, 'k');
  const struct {
    const char* name;
    std::string content;
    std::vector<Seen> seen;
  } cases[] = {
      {"passed over lines count", "x\nk1\n\nx\nk5", {{"k1", 2, false}, {"k5", 5, false}}},
      {"ten and lf are not cut", ten + "\nk2\n", {{ten, 1, false}, {"k2", 2, false}}},
      {"ten and cr lf are not cut", ten + "\r\nk2\r\n", {{ten, 1, false}, {"k2", 2, false}}},
      {"eleven are cut", ten + "k\nk2\n", {{ten, 1, true}, {"k2", 2, false}}},
      {"eleven with cr", ten + "\r\r\nk2\n", {{ten, 1, true}, {"k2", 2, false}}},
      {"long last line is cut", "x\n" + ten + std::string(500, 'y'), {{ten, 2, true}}},
      {"cut then short", ten + std::string(300, 'z') + "\nx\nk", {{ten, 1, true}, {"k", 3, false}}},
  };
  for (const auto& c : cases) {
    for (const LineScan scan : all_scans()) {
      for (std::size_t buffer : {1u, 7u, 4096u}) {
        ChunkedInput input(c.content, 5);
        LineReader reader(input, starts, starts_with_k, scan, buffer);
        std::vector<Seen> seen;
        reader.read(10, [&seen](std::string_view line, std::size_t number, bool cut) {
          seen.push_back({std::string(line), number, cut});
          return true;
        });
        EXPECT_TRUE(seen == c.seen)
            << c.name << ", buffer of " << buffer << ", scan " << static_cast<int>(scan);
      }
    }
  }
}

// Where the caller stops, the reader has taken the lines up to that one,
// by copy or in the buffer, and goes on after it when asked again.
TEST(LineReader, StopsWhereTheCallerStops) {
  const auto starts_with_k = [](const char* text, std::size_t available) {
    return available > 0 && text[0] == 'k';
  };
  const StartBytes starts = StartBytes::of(StartRules().allow('k', ByteSet::every()), 1);
  // Six physical lines: k1, x, k3, the 300 y, k5 and k6, the last without a line end.
  const std::string content = "k1\nx\r\nk3\r\n" + std::string(300, 'y') + "\nk5\nk6";
  for (const LineScan scan : all_scans()) {
    for (std::size_t buffer : {1u, 7u, 4096u}) {
      ChunkedInput input(content, 5);
      LineReader reader(input, starts, starts_with_k, scan, buffer);
      // Each call goes on with the same reader. The line is stored before the callback returns
      // false, so the line stopped at is among those seen.
      const auto stop_at = [&](std::string_view last) {
        Lines seen;
        reader.read(254, [&](std::string_view line, std::size_t, bool) {
          seen.emplace_back(line);
          return line != last;
        });
        return seen;
      };
      const std::string where = "buffer of " + std::to_string(buffer) + ", scan " +
                                std::to_string(static_cast<int>(scan));
      EXPECT_EQ(stop_at("k3"), (Lines{"k1", "k3"})) << where;
      // Lines already in the buffer after k3 must not be counted yet.
      EXPECT_EQ(reader.line_number(), 3u) << where;
      // No wanted line is empty, so this call never stops early and reads to the end.
      EXPECT_EQ(stop_at(""), (Lines{"k5", "k6"})) << where;
      EXPECT_EQ(reader.line_number(), 6u) << where;
    }
  }
}

}  // namespace
}  // namespace tolv::lines
