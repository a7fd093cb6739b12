// What the unit test and the fuzz target of the line scans share: the lines
// a LineReader hands out for the same bytes, with either scan, so that the
// block scan can be held against the plain one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lines/line_reader.h"

namespace tolv::testing {

// The bytes in reads of at most `chunk` bytes each.
class ChunkedBytes : public platform::InputFile {
 public:
  ChunkedBytes(std::string_view content, std::size_t chunk)
      : content_(content), chunk_(std::max<std::size_t>(chunk, 1)) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, content_.size() - pos_});
    content_.copy(buffer, n, pos_);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  platform::FileIdentity identity() const override { return {}; }

 private:
  std::string_view content_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

struct HandedOut {
  std::string line;
  std::size_t number = 0;
  bool cut = false;
  bool operator==(const HandedOut& other) const {
    return line == other.line && number == other.number && cut == other.cut;
  }
};

enum class ScanFilter {
  every_line,   // all lines, as tolvcheck reads
  first_bytes,  // lines that start with k or K, not followed by x: a prefix test
  first_two,    // lines that start with k or K, then k, K or y
  mixed,        // first_bytes, first_two and the filter alone in turn, taking every
                // third line as a copy and the next as a view
};

// Lines starting "k" or "K" not followed by "x"; the second byte may lie
// past the line's end, as the keyword filter's may.
inline bool starts_like_k(const char* text, std::size_t available) {
  if (available == 0 || (text[0] | 0x20) != 'k') return false;
  return available < 2 || text[1] != 'x';
}

// Lines starting "k" or "K", then "k", "K" or "y"; with fewer than three
// bytes available the first decides, as the keyword filter's first decides
// with fewer than eight.
inline bool starts_like_kk(const char* text, std::size_t available) {
  if (available == 0 || (text[0] | 0x20) != 'k') return false;
  return available < 3 || (text[1] | 0x20) == 'k' || text[1] == 'y';
}

using Pair = lines::StartBytes::Pair;

// "Not x" is no pair the tables can hold: they let every second byte through.
constexpr std::array<Pair, 512> k_then_anything() {
  std::array<Pair, 512> pairs{};
  for (unsigned i = 0; i < 256; ++i) {
    pairs[2 * i] = {'k', static_cast<unsigned char>(i)};
    pairs[2 * i + 1] = {'K', static_cast<unsigned char>(i)};
  }
  return pairs;
}

inline constexpr lines::StartBytes kStartK = lines::StartBytes::of(k_then_anything(), 512, 2);
inline constexpr lines::StartBytes kStartKk =
    lines::StartBytes::of(std::array<Pair, 6>{Pair{'k', 'k'}, Pair{'k', 'K'}, Pair{'k', 'y'},
                                              Pair{'K', 'k'}, Pair{'K', 'K'}, Pair{'K', 'y'}},
                          6, 3);

// The fast scans this CPU can run, each to be held against the plain one.
inline std::vector<lines::LineScan> fast_scans() {
  std::vector<lines::LineScan> scans{lines::LineScan::blocks};
  if (lines::vector_scan_available()) scans.push_back(lines::LineScan::vectors);
  return scans;
}

inline std::vector<HandedOut> lines_handed_out(std::string_view content, std::size_t buffer,
                                               std::size_t chunk, lines::LineScan scan,
                                               ScanFilter filter, std::size_t max_chars) {
  ChunkedBytes input(content, chunk);
  lines::LineReader reader(input, buffer, scan);
  std::vector<HandedOut> lines;
  std::string copy;
  std::string_view line;
  for (std::size_t call = 1;; ++call) {
    bool more;
    if (filter == ScanFilter::every_line) {
      more = reader.next_line_view(line, max_chars);
    } else if (filter == ScanFilter::mixed && call % 3 == 0) {
      more = reader.next_line(copy, max_chars);
      line = copy;
    } else if (filter == ScanFilter::mixed && call % 3 == 1) {
      more = reader.next_line_view(line, max_chars);
    } else if (filter == ScanFilter::first_two || (filter == ScanFilter::mixed && call % 9 == 5)) {
      more = reader.next_line_view_if(line, max_chars, kStartKk, starts_like_kk);
    } else if (filter == ScanFilter::mixed && call % 9 == 8) {
      // The filter alone: every line is asked.
      more = reader.next_line_view_if(line, max_chars, starts_like_k);
    } else {
      more = reader.next_line_view_if(line, max_chars, kStartK, starts_like_k);
    }
    if (!more) break;
    lines.push_back(HandedOut{std::string(line), reader.line_number(), reader.cut()});
  }
  // And the count of all physical lines, as tolvcheck reports it.
  lines.push_back(HandedOut{"(end)", reader.line_number(), false});
  return lines;
}

}  // namespace tolv::testing
