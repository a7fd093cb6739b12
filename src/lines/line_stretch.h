// A stretch of the line reader's buffer: the line feeds of up to
// kScanStretch bytes found a block at a time, and the lines ending in it
// that a filter wants, tested all at once and handed out in turn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lines/line_scan.h"

namespace tolv::lines {

class Stretch {
 public:
  // A wanted line: where it starts and where its line feed is, in the
  // buffer, and its number.
  struct Line {
    std::size_t start;
    std::size_t line_feed;
    std::size_t number;
  };

  // Lists the stretch of `data` from `at`, a line start with `number`
  // lines before it, to the next kScanStretch bytes or `clean_end`: the
  // lines that end in it, whose first bytes `starts` lets through (by the
  // block type of `scan`) and that `wanted` accepts. `at` < `clean_end`.
  template <typename Wanted>
  void list(LineScan scan, const StartBytes& starts, const Wanted& wanted, const char* data,
            std::size_t at, std::size_t clean_end, std::size_t number) {
    const std::size_t span = std::min(kScanStretch, clean_end - at);
    hits_ = list_stretch(scan, starts, wanted, data + at, span, clean_end - at, masks_, listed_);
    at_ = at;
    end_ = at + span;
    number_ = number;
  }

  // The wanted lines, in turn: `hit` < hits().
  std::size_t hits() const { return hits_; }
  Line line(std::size_t hit) const {
    return Line{at_ + listed_.starts[hit], at_ + listed_.line_feeds[hit],
                number_ + listed_.indices[hit] + 1};
  }

  // Where the stretch ends, and whether a line feed is in it.
  std::size_t end() const { return end_; }
  bool has_line_feed() const { return masks_.lines > 0; }
  // Where its last line starts, which does not end in it, and the lines
  // before that one.
  std::size_t last_start() const { return at_ + masks_.last_start; }
  std::size_t lines_before_last() const { return number_ + masks_.lines; }

 private:
  StretchMasks masks_;
  ListedLines listed_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t number_ = 0;
  std::size_t hits_ = 0;
};

}  // namespace tolv::lines
