// The block scans of LineReader, kept apart from the class for their
// length: the line feeds of a stretch of the buffer found 64 bytes at a
// time, and the lines they end tested all at once.
#pragma once

#include "lines/line_reader.h"

namespace tolv::lines {

inline LineReader::Hit LineReader::hit(std::size_t number) const {
  const std::size_t listed = offsets_[kHits + number];
  if (by_index_) return Hit{line_start(listed), offsets_[1 + listed], listed};
  std::size_t block = listed / kScanBlock;
  const std::uint64_t before = (std::uint64_t{1} << (listed % kScanBlock)) - 1;
  const std::size_t index =
      masks_.lines_before[block] + count_bits(masks_.line_feeds[block] & before);
  // A listed line is not the stretch's last: its line feed is in it.
  std::uint64_t ahead = masks_.line_feeds[block] & ~before;
  while (ahead == 0) ahead = masks_.line_feeds[++block];
  return Hit{listed, block * kScanBlock + lowest_bit(ahead), index};
}

template <typename Wanted>
bool LineReader::next_in_stretch(std::string_view& line, std::size_t max_chars,
                                 const StartBytes& starts, const Wanted& wanted) {
  const void* const filter = &kFilterTag<Wanted>;
  if ((stretch_for_ != pos_ || stretch_filter_ != filter || stretch_starts_ != &starts) &&
      !scan_stretch(pos_, line_number_, starts, wanted)) {
    return false;
  }
  for (;;) {
    if (next_hit_ < hit_count_) {
      const Hit next = hit(next_hit_++);
      line_number_ = stretch_number_ + next.index + 1;
      pos_ = stretch_at_ + next.start;
      line = view_in_buffer(stretch_at_ + next.line_feed, max_chars);
      stretch_for_ = pos_;
      return true;
    }
    // The stretch's last line does not end in it.
    std::size_t last = stretch_at_ + last_start_;
    std::size_t number = stretch_number_ + stretch_lines_;
    if (stretch_lines_ == 0) {
      // Longer than the stretch: its line feed is further on, if anywhere.
      const char* const data = buffer_.data();
      const void* found = stretch_end_ < clean_end_
                              ? std::memchr(data + stretch_end_, '\n', clean_end_ - stretch_end_)
                              : nullptr;
      if (found == nullptr) {
        stretch_for_ = kNoStretch;
        pos_ = last;
        line_number_ = number;
        return false;
      }
      const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - data);
      ++number;
      if (wanted(data + last, clean_end_ - last)) {
        line_number_ = number;
        pos_ = last;
        line = view_in_buffer(newline, max_chars);
        stretch_for_ = kNoStretch;
        return true;
      }
      last = newline + 1;
    }
    if (!scan_stretch(last, number, starts, wanted)) {
      pos_ = last;
      line_number_ = number;
      return false;
    }
  }
}

// Scans the stretch from `at` to the next kStretch bytes or clean_end_, and
// lists from kHits on the lines that end in it and that `wanted` accepts.
// False when no byte is left.
template <typename Wanted>
bool LineReader::scan_stretch(std::size_t at, std::size_t number, const StartBytes& starts,
                              const Wanted& wanted) {
  stretch_for_ = kNoStretch;
  if (at >= clean_end_) return false;
  const char* const data = buffer_.data();
  const std::size_t span = std::min(kStretch, clean_end_ - at);
  std::uint16_t* const hits = offsets_.data() + kHits;
  std::size_t hit_count = 0;
  if (scan_ == LineScan::vectors && starts.by_halves) {
    // The lines whose first bytes can start a wanted one, then the test.
    std::uint16_t* const listed = offsets_.data() + 1;
    const std::size_t clean = clean_end_ - at;
    const std::size_t first_only_from =
        clean > starts.pairs_from ? clean - starts.pairs_from + 1 : 0;
    const std::size_t count =
        list_starts_by_vectors(data + at, span, starts, first_only_from, masks_, listed);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t start = at + listed[i];
      hits[hit_count] = listed[i];
      hit_count += wanted(data + start, clean_end_ - start) ? 1u : 0u;
    }
    by_index_ = false;
    stretch_lines_ = masks_.lines;
    last_start_ = masks_.last_start;
  } else {
    // Every line's line feed, then the test of every line: a test of its
    // first bytes costs less than a wrong guess of which lines to skip.
    const std::size_t full_blocks = (span - 1) / kScanBlock;
    std::uint16_t* const line_feeds = offsets_.data() + 1;
    std::size_t lines = 0;
    for (std::size_t block = 0; block < full_blocks; ++block) {
      const std::size_t offset = block * kScanBlock;
      std::uint64_t counts = 0;
      const std::uint64_t mask = line_feed_mask(data + at + offset, counts);
      list_bits<8>(mask, static_cast<std::uint16_t>(offset), line_feeds + lines);
      lines += add_bytes(counts);
    }
    // Only the last block can run past the stretch's end.
    const std::size_t offset = full_blocks * kScanBlock;
    const std::uint64_t mask = line_feed_mask(data + at + offset) & block_inside(offset, span);
    list_bits<8>(mask, static_cast<std::uint16_t>(offset), line_feeds + lines);
    lines += count_bits(mask);
    for (std::size_t index = 0; index < lines; ++index) {
      const std::size_t start = at + line_start(index);
      hits[hit_count] = static_cast<std::uint16_t>(index);
      hit_count += wanted(data + start, clean_end_ - start) ? 1u : 0u;
    }
    by_index_ = true;
    stretch_lines_ = lines;
    last_start_ = line_start(lines);
  }
  stretch_at_ = at;
  stretch_end_ = at + span;
  stretch_number_ = number;
  hit_count_ = hit_count;
  next_hit_ = 0;
  stretch_for_ = at;
  stretch_filter_ = &kFilterTag<Wanted>;
  stretch_starts_ = &starts;
  return true;
}

template <typename Wanted>
bool LineReader::next_in_blocks(std::string_view& line, std::size_t max_chars,
                                const Wanted& wanted) {
  const char* const data = buffer_.data();
  const std::size_t clean_end = clean_end_;
  if (block_for_ != pos_) {
    if (pos_ >= clean_end) return false;
    block_at_ = pos_;
    line_feeds_left_ = line_feed_mask(data + pos_) & block_inside(pos_, clean_end);
  }
  for (;;) {
    while (line_feeds_left_ == 0) {
      block_at_ += kScanBlock;
      if (block_at_ >= clean_end) {
        // The line at pos_ does not end in the buffer.
        block_for_ = kNoStretch;
        return false;
      }
      line_feeds_left_ = line_feed_mask(data + block_at_) & block_inside(block_at_, clean_end);
    }
    const std::size_t newline = block_at_ + lowest_bit(line_feeds_left_);
    line_feeds_left_ &= line_feeds_left_ - 1;
    ++line_number_;
    if (wanted(data + pos_, clean_end - pos_)) {
      line = view_in_buffer(newline, max_chars);
      block_for_ = pos_;
      return true;
    }
    pos_ = newline + 1;
  }
}

}  // namespace tolv::lines
