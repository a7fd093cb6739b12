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
      const bool found = scan_ == LineScan::plain ? next_in_buffer(line, max_chars, wanted)
                         : &starts == &kEveryLineStarts
                             ? next_in_blocks(line, max_chars, wanted)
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
  // over costs a few instructions. (line_stretch.h)
  template <typename Wanted>
  bool next_in_stretch(std::string_view& line, std::size_t max_chars, const LineStarts& starts,
                       const Wanted& wanted);
  // Lists the stretch from `at`, a line start with `number` lines before it.
  template <typename Wanted>
  bool scan_stretch(std::size_t at, std::size_t number, const LineStarts& starts,
                    const Wanted& wanted);
  // Where every byte can start a wanted line, nothing is passed over
  // unasked: the lines are taken one by one from the line feed masks.
  template <typename Wanted>
  bool next_in_blocks(std::string_view& line, std::size_t max_chars, const Wanted& wanted);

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
  // next_in_blocks' state, which holds while pos_ == block_for_: the line
  // feeds after pos_ in the block at block_at_.
  std::size_t block_for_ = kNoStretch;
  std::size_t block_at_ = 0;
  std::uint64_t line_feeds_left_ = 0;
};

}  // namespace tolv::platform

#include "platform/line_stretch.h"
