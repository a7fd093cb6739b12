// Reads a text file line by line with the drive-letter platform's text-mode
// rules, done here in portable code so that both builds read alike:
// CR LF becomes LF (also across two reads), a lone CR stays, Ctrl-Z (0x1A)
// ends the file. A read error ends the lines and is kept for the caller.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_scan.h"
#include "platform/platform.h"

namespace tolv::platform {

class LineReader {
 public:
  explicit LineReader(InputFile& file, std::size_t buffer_size = 64 * 1024,
                      LineScan scan = kBuildLineScan);

  // Takes the next physical line into `line`: its first `max_chars`
  // translated characters, the line feed included when it falls within
  // them. The rest of a longer physical line is passed over. Returns false
  // when no characters are left.
  bool next_line(std::string& line, std::size_t max_chars);

  // The same line as a view, valid until the next call. A line that lies
  // whole in the buffer is not copied: it is translated in place.
  bool next_line_view(std::string_view& line, std::size_t max_chars) {
    return next_line_view_if(line, max_chars, kEveryLineStarts,
                             [](const char*, std::size_t) { return true; });
  }

  // The next line that `wanted` accepts, as next_line_view gives it; the
  // others are passed over, counted but not translated. A line whose line
  // feed is in the buffer is decided on its first bytes as read (no Ctrl-Z
  // lies before clean_end_, and CR LF only matters at a line's end):
  // `wanted(text, available)` may read `available` bytes, which can run
  // past the line's end, so it must accept every line that the caller
  // wants whatever follows, and the caller checks the lines it is given.
  // It must depend on those bytes alone, the same for every test of its
  // type: it may be asked about a line before the lines ahead of it are
  // handed out.
  // `starts` must hold the first byte of every line that `wanted` accepts.
  template <typename Wanted>
  bool next_line_view_if(std::string_view& line, std::size_t max_chars, const LineStarts& starts,
                         const Wanted& wanted) {
    for (;;) {
      if (scan_ == LineScan::blocks ? next_in_stretch(line, max_chars, starts, wanted)
                                    : next_in_buffer(line, max_chars, wanted)) {
        return true;
      }
      // The line at pos_ does not lie whole in the buffer.
      if (!next_line(spill_, max_chars)) return false;
      line = spill_;
      if (wanted(line.data(), line.size())) return true;
    }
  }

  template <typename Wanted>
  bool next_line_view_if(std::string_view& line, std::size_t max_chars, const Wanted& wanted) {
    return next_line_view_if(line, max_chars, kEveryLineStarts, wanted);
  }

  // Physical lines taken so far, handed out or passed over: the number of
  // the last line handed out.
  std::size_t line_number() const { return line_number_; }
  // The last line handed out was longer than the limit (its line end not
  // counted), and its rest was passed over.
  bool cut() const { return cut_; }
  // A read failed: the lines ended before the end of the file.
  bool failed() const { return failed_; }

 private:
  // The line from pos_ to the line feed at `newline`, translated in place
  // by the same rules as next_line; pos_ moves past it.
  std::string_view view_in_buffer(std::size_t newline, std::size_t max_chars) {
    char* begin = buffer_.data() + pos_;
    const std::size_t span = newline - pos_;
    pos_ = newline + 1;
    const bool cr_lf = span > 0 && begin[span - 1] == '\r';
    const std::size_t characters = cr_lf ? span - 1 : span;
    cut_ = characters > max_chars;
    if (cut_) return std::string_view(begin, max_chars);
    if (cr_lf) begin[span - 1] = '\n';
    return std::string_view(begin, std::min(characters + 1, max_chars));
  }

  // The lines that lie whole in the buffer, one memchr each; false when
  // the line at pos_ does not.
  template <typename Wanted>
  bool next_in_buffer(std::string_view& line, std::size_t max_chars, const Wanted& wanted) {
    // Locals, so that the loop does not go back to memory after memchr.
    const char* const data = buffer_.data();
    const std::size_t clean_end = clean_end_;
    std::size_t at = pos_;
    std::size_t number = line_number_;
    while (at < clean_end) {
      const void* found = std::memchr(data + at, '\n', clean_end - at);
      if (found == nullptr) break;
      const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - data);
      ++number;
      if (wanted(data + at, clean_end - at)) {
        pos_ = at;
        line_number_ = number;
        line = view_in_buffer(newline, max_chars);
        return true;
      }
      at = newline + 1;
    }
    pos_ = at;
    line_number_ = number;
    return false;
  }

  // The same lines from the line feed masks of a stretch of up to kStretch
  // bytes: its line starts are the bytes after line feeds, those whose
  // first byte `starts` holds are listed, and `wanted` is asked about the
  // listed ones all at once, without a branch per line. So passing a line
  // over costs a few instructions.
  template <typename Wanted>
  bool next_in_stretch(std::string_view& line, std::size_t max_chars, const LineStarts& starts,
                       const Wanted& wanted) {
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
            add_bytes(lines_before_[block] + bits_per_byte(stretch_line_feeds_[block] & before)) +
            1;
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
        const std::size_t newline =
            static_cast<std::size_t>(static_cast<const char*>(found) - data);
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

  // Scans the stretch from `at`, a line start with `number` lines before
  // it, to the next kStretch bytes or clean_end_, and lists from kHits on
  // the offsets of the lines that end in it and that `wanted` accepts.
  // False when no byte is left.
  template <typename Wanted>
  bool scan_stretch(std::size_t at, std::size_t number, const LineStarts& starts,
                    const Wanted& wanted) {
    stretch_for_ = kNoStretch;
    if (at >= clean_end_) return false;
    const char* const data = buffer_.data();
    const std::size_t end = std::min(at + kStretch, clean_end_);
    std::uint16_t* const candidates = offsets_.data();
    std::size_t candidate_count = 0;
    std::uint64_t lines = 0;  // per byte, as bits_per_byte counts
    std::size_t last_block = kStretchBlocks;
    std::uint64_t carry = 1;
    for (std::size_t block = 0, offset = 0; at + offset < end; ++block, offset += kScanBlock) {
      const std::size_t left = end - at - offset;
      const std::uint64_t inside =
          left >= kScanBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
      const char* const bytes = data + at + offset;
      const std::uint64_t line_feeds = line_feed_mask(bytes) & inside;
      const std::uint64_t line_starts = ((line_feeds << 1) | carry) & inside;
      carry = line_feeds >> 63;
      stretch_line_feeds_[block] = line_feeds;
      lines_before_[block] = lines;
      lines += bits_per_byte(line_feeds);
      last_block = line_feeds != 0 ? block : last_block;
      candidate_count +=
          list_starts(bytes, line_starts, starts.can_start.data(),
                      static_cast<std::uint16_t>(offset), candidates + candidate_count);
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

  bool refill();

  InputFile& file_;
  std::size_t read_size_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Where the buffered bytes before any Ctrl-Z end.
  std::size_t clean_end_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  bool cut_ = false;
  std::size_t line_number_ = 0;
  std::string spill_;  // a line that straddles two reads or runs past the limit

  // The stretch scan's state, which holds while pos_ == stretch_for_: the
  // stretch from stretch_at_ to stretch_end_, with stretch_number_ lines
  // before it and stretch_lines_ line feeds in it, the last line starting
  // at last_start_ in it; per block its line feeds and the line feeds
  // before the block; in offsets_ from kHits on, the hit_count_ lines that
  // `wanted` accepted, handed out up to next_hit_.
  // One address per type of filter: a stretch listed for one filter is not
  // the list of another.
  template <typename Wanted>
  static constexpr char kFilterTag = 0;
  static constexpr std::size_t kStretch = 1024;
  static constexpr std::size_t kStretchBlocks = kStretch / kScanBlock;
  static constexpr std::size_t kHits = kStretch + 4;
  static constexpr std::size_t kNoStretch = ~std::size_t{0};
  const LineScan scan_;
  std::vector<std::uint16_t> offsets_;
  std::array<std::uint64_t, kStretchBlocks> stretch_line_feeds_{};
  std::array<std::uint64_t, kStretchBlocks> lines_before_{};  // as bits_per_byte counts
  std::size_t stretch_for_ = kNoStretch;
  const void* stretch_filter_ = nullptr;
  const LineStarts* stretch_starts_ = nullptr;
  std::size_t stretch_at_ = 0;
  std::size_t stretch_end_ = 0;
  std::size_t stretch_number_ = 0;
  std::size_t stretch_lines_ = 0;
  std::size_t last_start_ = 0;
  std::size_t hit_count_ = 0;
  std::size_t next_hit_ = 0;
};

}  // namespace tolv::platform
