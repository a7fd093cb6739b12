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

#include "lines/line_scan.h"
#include "platform/files.h"

namespace tolv::lines {

class LineReader {
 public:
  explicit LineReader(platform::InputFile& file, std::size_t buffer_size = 64 * 1024,
                      LineScan scan = build_line_scan());

  // Takes the next physical line into `line`: its first `max_chars`
  // translated characters, the line feed included when it falls within
  // them. The rest of a longer physical line is passed over. Returns false
  // when no characters are left.
  bool next_line(std::string& line, std::size_t max_chars);

  // The same line as a view, valid until the next call. A line that lies
  // whole in the buffer is not copied: it is translated in place.
  bool next_line_view(std::string_view& line, std::size_t max_chars) {
    return next_line_view_if(line, max_chars, kAnyStart,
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
  // `starts` must let through every line that `wanted` accepts.
  template <typename Wanted>
  bool next_line_view_if(std::string_view& line, std::size_t max_chars, const StartBytes& starts,
                         const Wanted& wanted) {
    for (;;) {
      const bool found = scan_ == LineScan::plain ? next_in_buffer(line, max_chars, wanted)
                         : &starts == &kAnyStart  ? next_in_blocks(line, max_chars, wanted)
                                                 : next_in_stretch(line, max_chars, starts, wanted);
      if (found) return true;
      // The line at pos_ does not lie whole in the buffer.
      if (!next_line(spill_, max_chars)) return false;
      line = spill_;
      if (wanted(line.data(), line.size())) return true;
    }
  }

  template <typename Wanted>
  bool next_line_view_if(std::string_view& line, std::size_t max_chars, const Wanted& wanted) {
    return next_line_view_if(line, max_chars, kAnyStart, wanted);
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

  // The same lines from the line feed masks of a stretch of up to
  // kScanStretch bytes, and `wanted` asked about them all at once, without
  // a branch per line: so passing a line over costs a few instructions.
  // The vector scan first passes over the lines that `starts` does not let
  // through. (line_stretch.h)
  template <typename Wanted>
  bool next_in_stretch(std::string_view& line, std::size_t max_chars, const StartBytes& starts,
                       const Wanted& wanted);
  // Lists the stretch from `at`, a line start with `number` lines before it.
  template <typename Wanted>
  bool scan_stretch(std::size_t at, std::size_t number, const StartBytes& starts,
                    const Wanted& wanted);
  // Where every line is asked for, nothing is passed over unasked: the
  // lines are taken one by one from the line feed masks, which costs less
  // than listing them first.
  template <typename Wanted>
  bool next_in_blocks(std::string_view& line, std::size_t max_chars, const Wanted& wanted);
  // Where the stretch's line `index` starts: after the line feed before it.
  // offsets_[0] is 0xffff, so that line 0 starts at 0.
  std::size_t line_start(std::size_t index) const {
    return static_cast<std::uint16_t>(offsets_[index] + 1);
  }
  // The start, the line feed and the index in the stretch of its hit
  // `number`, counted from 0.
  struct Hit {
    std::size_t start;
    std::size_t line_feed;
    std::size_t index;
  };
  Hit hit(std::size_t number) const;

  bool refill();

  platform::InputFile& file_;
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
  // before it and stretch_lines_ line feeds in it, its last line starting
  // at last_start_; from kHits on in offsets_, the hit_count_ lines that
  // `wanted` accepted, handed out up to next_hit_. The lines are listed
  // one of two ways:
  // - by_index_: the line feeds in offsets_ from 1 on, and each hit the
  //   index of a line;
  // - else (the vector scan): each hit the offset of a line start, and
  //   where its line ends in masks_.
  // One address per type of filter: a stretch listed for one filter is not
  // the list of another.
  template <typename Wanted>
  static constexpr char kFilterTag = 0;
  static constexpr std::size_t kStretch = kScanStretch;
  // list_bits stores up to eight offsets past the last one.
  static constexpr std::size_t kHits = 1 + kStretch + 8;
  static constexpr std::size_t kNoStretch = ~std::size_t{0};
  const LineScan scan_;
  std::vector<std::uint16_t> offsets_;
  StretchMasks masks_;
  bool by_index_ = true;
  std::size_t stretch_for_ = kNoStretch;
  const void* stretch_filter_ = nullptr;
  const StartBytes* stretch_starts_ = nullptr;
  std::size_t stretch_at_ = 0;
  std::size_t stretch_end_ = 0;
  std::size_t stretch_number_ = 0;
  std::size_t stretch_lines_ = 0;
  std::size_t last_start_ = 0;
  std::size_t hit_count_ = 0;
  std::size_t next_hit_ = 0;
  // next_in_blocks' state, which holds while pos_ == block_for_: the line
  // feeds after pos_ in the block at block_at_.
  std::size_t block_for_ = kNoStretch;
  std::size_t block_at_ = 0;
  std::uint64_t line_feeds_left_ = 0;
};

}  // namespace tolv::lines

#include "lines/line_stretch.h"
