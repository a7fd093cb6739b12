// Reads a text file line by line with the drive-letter platform's text-mode
// rules, done here in portable code so that both builds read alike: a line
// ends with LF or CR LF (also across two reads), a lone CR stays, Ctrl-Z
// (0x1A) ends the file. A read error ends the lines and is kept for the
// caller.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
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
  // Physical lines taken, handed out or passed over: once the lines have
  // ended, all of them; where the caller stopped, up to that line.
  std::size_t line_number() const { return line_number_; }
  // A read failed: the lines ended before the end of the file.
  bool failed() const { return failed_; }

 protected:
  LineBuffer(platform::InputFile& file, std::size_t buffer_size);

  // Takes the line at pos_ into `line` by copy, reading on as needed: its
  // first `max_chars` translated characters, the line feed included when
  // it falls within them; the rest of a longer line is passed over.
  // Returns false when no characters are left.
  bool take_line(std::string& line, std::size_t max_chars);

  // The line from `start` to the line feed at `newline`, without its line
  // end: its first `max_chars` characters.
  std::string_view text_in_buffer(std::size_t start, std::size_t newline, std::size_t max_chars) {
    const char* const begin = buffer_.get() + start;
    std::size_t characters = newline - start;
    if (characters > 0 && begin[characters - 1] == '\r') --characters;
    cut_ = characters > max_chars;
    return std::string_view(begin, std::min(characters, max_chars));
  }

  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Where the buffered bytes before any Ctrl-Z end.
  std::size_t clean_end_ = 0;
  std::size_t line_number_ = 0;
  bool cut_ = false;

 private:
  bool refill();

  platform::InputFile& file_;
  std::size_t read_size_;
  bool at_end_ = false;
  bool failed_ = false;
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

  // Calls on_line(text, number, cut) with each wanted line in turn, until
  // it returns false or the lines end: `text` is the line's first
  // `max_chars` translated characters without its line end, a view valid
  // during the call, `number` its number and `cut` whether more than that
  // was lost; the rest of a longer line is passed over. A line that lies
  // whole in the buffer is not copied.
  template <typename OnLine>
  void read(std::size_t max_chars, OnLine&& on_line) {
    for (;;) {
      if (!(scan_ == LineScan::plain ? in_buffer(max_chars, on_line)
                                     : in_stretches(max_chars, on_line))) {
        return;
      }
      // The line at pos_ does not lie whole in the buffer.
      if (!take_line(spill_, max_chars)) return;
      if (!wanted_(spill_.data(), spill_.size())) continue;
      std::string_view line = spill_;
      if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
      if (!on_line(line, line_number_, cut_)) return;
    }
  }

 private:
  // Hands out the line from `start` to the line feed at `newline`, the
  // `number`th; false when on_line stops, at the line after it.
  template <typename OnLine>
  bool hand_out(std::size_t start, std::size_t newline, std::size_t number, std::size_t max_chars,
                OnLine& on_line) {
    const std::string_view text = text_in_buffer(start, newline, max_chars);
    if (on_line(text, number, cut_)) return true;
    pos_ = newline + 1;
    line_number_ = number;
    return false;
  }

  enum class Further { handed, no_line_feed, stopped };

  // The line at `at` in `data` (the buffer), after `number` lines, whose
  // line feed is the first from `from` on before `clean_end`: handed out if wanted, with `at` and
  // `number` moved past it; no_line_feed where there is none, stopped
  // where on_line stops.
  template <typename OnLine>
  Further line_further_on(const char* data, std::size_t& at, std::size_t& number, std::size_t from,
                          std::size_t clean_end, std::size_t max_chars, OnLine& on_line) {
    const void* found =
        from < clean_end ? std::memchr(data + from, '\n', clean_end - from) : nullptr;
    if (found == nullptr) return Further::no_line_feed;
    const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    ++number;
    if (wanted_(data + at, clean_end - at) && !hand_out(at, newline, number, max_chars, on_line)) {
      return Further::stopped;
    }
    at = newline + 1;
    return Further::handed;
  }

  // The lines that lie whole in the buffer, one memchr each; true, at the
  // line that does not, unless on_line stops.
  template <typename OnLine>
  bool in_buffer(std::size_t max_chars, OnLine& on_line) {
    // Locals, so that the loop does not go back to memory after memchr.
    const char* const data = buffer_.get();
    const std::size_t clean_end = clean_end_;
    std::size_t at = pos_;
    std::size_t number = line_number_;
    for (;;) {
      const Further further = line_further_on(data, at, number, at, clean_end, max_chars, on_line);
      if (further == Further::stopped) return false;
      if (further == Further::no_line_feed) break;
    }
    pos_ = at;
    line_number_ = number;
    return true;
  }

  // The same lines from the stretches of the buffer.
  template <typename OnLine>
  bool in_stretches(std::size_t max_chars, OnLine& on_line) {
    const char* const data = buffer_.get();
    std::size_t at = pos_;
    std::size_t number = line_number_;
    while (at < clean_end_) {
      stretch_.list(scan_, starts_, wanted_, data, at, clean_end_, number);
      for (std::size_t hit = 0, hits = stretch_.hits(); hit < hits; ++hit) {
        const Stretch::Line line = stretch_.line(hit);
        if (!hand_out(line.start, line.line_feed, line.number, max_chars, on_line)) return false;
      }
      at = stretch_.last_start();
      number = stretch_.lines_before_last();
      if (stretch_.has_line_feed()) continue;
      // Longer than the stretch: its line feed is further on, if anywhere.
      const Further further =
          line_further_on(data, at, number, stretch_.end(), clean_end_, max_chars, on_line);
      if (further == Further::stopped) return false;
      if (further == Further::no_line_feed) break;
    }
    pos_ = at;
    line_number_ = number;
    return true;
  }

  const StartBytes starts_;
  Wanted wanted_;
  const LineScan scan_;
  std::string spill_;  // a line that straddles two reads or runs past the limit
  Stretch stretch_;
};

// A filter's test for a reader that wants every line, with kEveryStart.
inline constexpr auto every_line = [](const char*, std::size_t) { return true; };

}  // namespace tolv::lines
