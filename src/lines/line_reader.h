// Reads a text file line by line with the drive-letter platform's text-mode
// rules, done here in portable code so that both builds read alike:
// CR LF becomes LF (also across two reads), a lone CR stays, Ctrl-Z (0x1A)
// ends the file. A read error ends the lines and is kept for the caller.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lines/line_scan.h"
#include "lines/line_stretch.h"
#include "platform/files.h"

namespace tolv::lines {

// The file's bytes, a buffer at a time, and the lines taken from it.
class LineBuffer {
 public:
  // Physical lines taken so far, handed out or passed over: the number of
  // the last line handed out, and once the lines have ended, of all.
  std::size_t line_number() const { return line_number_; }
  // The last line handed out was longer than the limit (its line end not
  // counted), and its rest was passed over.
  bool cut() const { return cut_; }
  // A read failed: the lines ended before the end of the file.
  bool failed() const { return failed_; }

 protected:
  LineBuffer(platform::InputFile& file, std::size_t buffer_size);

  // Takes the line at pos_ into `line` by copy, reading on as needed: its
  // first `max_chars` translated characters, the line feed included when
  // it falls within them; the rest of a longer line is passed over.
  // Returns false when no characters are left.
  bool take_line(std::string& line, std::size_t max_chars);

  // The line from pos_ to the line feed at `newline`, translated in place
  // by the same rules as take_line; pos_ moves past it.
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

  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Where the buffered bytes before any Ctrl-Z end.
  std::size_t clean_end_ = 0;
  std::size_t line_number_ = 0;

 private:
  bool refill();

  platform::InputFile& file_;
  std::size_t read_size_;
  bool at_end_ = false;
  bool failed_ = false;
  bool cut_ = false;
};

// Hands out the lines that a filter wants, and passes over the others,
// counting them but not translating them. The filter is the pair of
// `starts`, the first bytes a wanted line can have, and `wanted(text,
// available)`, which decides on a line's first bytes as read (no Ctrl-Z
// lies before clean_end_, and CR LF only matters at a line's end). It may
// read `available` bytes, which can run past the line's end, so it must
// accept every line the caller wants whatever follows, and depend on those
// bytes alone; `starts` must let through every line it accepts. The caller
// checks the lines it is given.
template <typename Wanted>
class LineReader : public LineBuffer {
 public:
  // `scan` is build_line_scan(starts), or another where a test holds one
  // scan against another.
  LineReader(platform::InputFile& file, const StartBytes& starts, Wanted wanted, LineScan scan,
             std::size_t buffer_size = 64 * 1024)
      : LineBuffer(file, buffer_size), starts_(starts), wanted_(wanted), scan_(scan) {}

  // The next wanted line, as a view valid until the next call: its first
  // `max_chars` translated characters, the line feed included when it
  // falls within them; the rest of a longer line is passed over. A line
  // that lies whole in the buffer is not copied: it is translated in place.
  bool next_line(std::string_view& line, std::size_t max_chars) {
    for (;;) {
      if (scan_ == LineScan::plain ? next_in_buffer(line, max_chars)
                                   : next_in_stretch(line, max_chars)) {
        return true;
      }
      // The line at pos_ does not lie whole in the buffer.
      stretch_for_ = kNoStretch;
      if (!take_line(spill_, max_chars)) return false;
      line = spill_;
      if (wanted_(line.data(), line.size())) return true;
    }
  }

 private:
  static constexpr std::size_t kNoStretch = ~std::size_t{0};

  // The lines that lie whole in the buffer, one memchr each; false when
  // the line at pos_ does not.
  bool next_in_buffer(std::string_view& line, std::size_t max_chars) {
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
      if (wanted_(data + at, clean_end - at)) {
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

  // The same lines from the stretches of the buffer.
  bool next_in_stretch(std::string_view& line, std::size_t max_chars) {
    if (stretch_for_ != pos_ && !list_stretch_at(pos_, line_number_)) return false;
    for (;;) {
      Stretch::Line next;
      if (stretch_.next(next)) {
        line_number_ = next.number;
        pos_ = next.start;
        line = view_in_buffer(next.line_feed, max_chars);
        stretch_for_ = pos_;
        return true;
      }
      std::size_t last = stretch_.last_start();
      std::size_t number = stretch_.lines_before_last();
      if (!stretch_.has_line_feed()) {
        // Longer than the stretch: its line feed is further on, if anywhere.
        const char* const data = buffer_.data();
        const std::size_t end = stretch_.end();
        const void* found =
            end < clean_end_ ? std::memchr(data + end, '\n', clean_end_ - end) : nullptr;
        if (found == nullptr) {
          stretch_for_ = kNoStretch;
          pos_ = last;
          line_number_ = number;
          return false;
        }
        const std::size_t newline =
            static_cast<std::size_t>(static_cast<const char*>(found) - data);
        ++number;
        if (wanted_(data + last, clean_end_ - last)) {
          line_number_ = number;
          pos_ = last;
          line = view_in_buffer(newline, max_chars);
          stretch_for_ = kNoStretch;
          return true;
        }
        last = newline + 1;
      }
      if (!list_stretch_at(last, number)) {
        pos_ = last;
        line_number_ = number;
        return false;
      }
    }
  }

  // Lists the stretch from `at`, a line start with `number` lines before
  // it; false when no byte is left.
  bool list_stretch_at(std::size_t at, std::size_t number) {
    stretch_for_ = kNoStretch;
    if (at >= clean_end_) return false;
    stretch_.list(scan_, starts_, wanted_, buffer_.data(), at, clean_end_, number);
    stretch_for_ = at;
    return true;
  }

  const StartBytes starts_;
  Wanted wanted_;
  const LineScan scan_;
  std::string spill_;  // a line that straddles two reads or runs past the limit
  Stretch stretch_;
  // The stretch holds while pos_ is here.
  std::size_t stretch_for_ = kNoStretch;
};

// A filter's test for a reader that wants every line, with kEveryStart.
inline constexpr auto every_line = [](const char*, std::size_t) { return true; };

}  // namespace tolv::lines
