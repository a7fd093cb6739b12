// The block scans of LineReader, kept apart from the class for its length:
// line starts found from masks of line feeds, 64 bytes at a time.
#pragma once

#include "platform/line_reader.h"

namespace tolv::platform {

template <typename Wanted>
bool LineReader::next_in_stretch(std::string_view& line, std::size_t max_chars,
                                 const LineStarts& starts, const Wanted& wanted) {
  const void* const filter = &kFilterTag<Wanted>;
  if ((stretch_for_ != pos_ || stretch_filter_ != filter || stretch_starts_ != &starts) &&
      !scan_stretch(pos_, line_number_, starts, wanted)) {
    return false;
  }
  for (;;) {
    if (next_hit_ < hit_count_) {
      const std::size_t offset = offsets_[kHits + next_hit_++];
      std::size_t block = offset / kScanBlock;
      const std::uint64_t before = (std::uint64_t{1} << (offset % kScanBlock)) - 1;
      line_number_ =
          stretch_number_ +
          add_bytes(lines_before_[block] + bits_per_byte(stretch_line_feeds_[block] & before)) + 1;
      // A listed line is not the stretch's last: its line feed is in it.
      std::uint64_t ahead = stretch_line_feeds_[block] & ~before;
      while (ahead == 0) ahead = stretch_line_feeds_[++block];
      pos_ = stretch_at_ + offset;
      line = view_in_buffer(stretch_at_ + block * kScanBlock + lowest_bit(ahead), max_chars);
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
// lists from kHits on the offsets of the lines that end in it and that
// `wanted` accepts. False when no byte is left.
template <typename Wanted>
bool LineReader::scan_stretch(std::size_t at, std::size_t number, const LineStarts& starts,
                              const Wanted& wanted) {
  stretch_for_ = kNoStretch;
  if (at >= clean_end_) return false;
  const char* const data = buffer_.data();
  const std::size_t end = std::min(at + kStretch, clean_end_);
  std::uint16_t* const candidates = offsets_.data();
  const unsigned char* const can_start = starts.can_start.data();
  std::size_t candidate_count = 0;
  std::uint64_t lines = 0;  // per byte, as bits_per_byte counts
  std::size_t last_block = kStretchBlocks;
  std::uint64_t carry = 1;
  const std::size_t span = end - at;
  const std::size_t blocks = (span + kScanBlock - 1) / kScanBlock;
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::size_t offset = block * kScanBlock;
    const char* const bytes = data + at + offset;
    std::uint64_t counts = 0;
    std::uint64_t line_feeds = line_feed_mask(bytes, counts);
    std::uint64_t line_starts = (line_feeds << 1) | carry;
    // Only the stretch's last block can run past its end.
    if (block + 1 == blocks) {
      const std::uint64_t inside = block_inside(offset, span);
      line_feeds &= inside;
      line_starts &= inside;
      counts = bits_per_byte(line_feeds);
    }
    carry = line_feeds >> 63;
    stretch_line_feeds_[block] = line_feeds;
    lines_before_[block] = lines;
    lines += counts;
    last_block = line_feeds != 0 ? block : last_block;
    candidate_count +=
        list_starts(bytes, line_starts, can_start, static_cast<std::uint16_t>(offset),
                    candidates + candidate_count);
  }
  const std::size_t last_start =
      last_block == kStretchBlocks
          ? 0
          : last_block * kScanBlock + highest_bit(stretch_line_feeds_[last_block]) + 1;
  // The last line start begins a line that ends after the stretch.
  if (candidate_count > 0 && candidates[candidate_count - 1] == last_start) --candidate_count;
  std::uint16_t* const hits = candidates + kHits;
  std::size_t hit_count = 0;
  for (std::size_t i = 0; i < candidate_count; ++i) {
    const std::size_t start = at + candidates[i];
    hits[hit_count] = candidates[i];
    hit_count += wanted(data + start, clean_end_ - start) ? 1u : 0u;
  }
  stretch_at_ = at;
  stretch_end_ = end;
  stretch_number_ = number;
  stretch_lines_ = add_bytes(lines);
  last_start_ = last_start;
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

}  // namespace tolv::platform
