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
    const std::size_t clean = clean_end - at;
    const std::size_t first_only_from =
        clean > starts.bytes_from ? clean - starts.bytes_from + 1 : 0;
    const std::size_t listed =
        list_stretch(scan, starts, data + at, span, first_only_from, masks_, offsets_.data());
    std::size_t hits = 0;
    for (std::size_t i = 0; i < listed; ++i) {
      const std::size_t start = at + offsets_[i];
      offsets_[hits] = offsets_[i];
      hits += wanted(data + start, clean_end - start) ? 1u : 0u;
    }
    at_ = at;
    end_ = at + span;
    number_ = number;
    hits_ = hits;
    next_hit_ = 0;
  }

  // The next wanted line, if one is left.
  bool next(Line& line) {
    if (next_hit_ == hits_) return false;
    const std::size_t offset = offsets_[next_hit_++];
    std::size_t block = offset / kScanBlock;
    const std::uint64_t before = (std::uint64_t{1} << (offset % kScanBlock)) - 1;
    const std::size_t index =
        masks_.lines_before[block] + count_bits(masks_.line_feeds[block] & before);
    // A listed line is not the stretch's last: its line feed is in it.
    std::uint64_t ahead = masks_.line_feeds[block] & ~before;
    while (ahead == 0) ahead = masks_.line_feeds[++block];
    line = Line{at_ + offset, at_ + block * kScanBlock + lowest_bit(ahead), number_ + index + 1};
    return true;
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
  // The offsets of the listed line starts, then of the wanted ones, from
  // the stretch's start; list_bits stores up to eight past the last.
  std::array<std::uint16_t, kScanStretch + 16> offsets_{};
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t number_ = 0;
  std::size_t hits_ = 0;
  std::size_t next_hit_ = 0;
};

}  // namespace tolv::lines
