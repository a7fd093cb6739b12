// Reads a text file line by line with the drive-letter platform's text-mode
// rules, done here in portable code so that both builds read alike:
// CR LF becomes LF (also across two reads), a lone CR stays, Ctrl-Z (0x1A)
// ends the file and a read error counts as the end of the file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tolv::platform {

class LineReader {
 public:
  explicit LineReader(InputFile& file, std::size_t buffer_size = 64 * 1024);

  // Takes the next physical line into `line`: its first `max_chars`
  // translated characters, the line feed included when it falls within
  // them. The rest of a longer physical line is passed over. Returns false
  // when no characters are left.
  bool next_line(std::string& line, std::size_t max_chars);

  // The same line as a view, valid until the next call. A line that lies
  // whole in the buffer is not copied: it is translated in place.
  // Inline, because it runs once for every line of the input.
  bool next_line_view(std::string_view& line, std::size_t max_chars) {
    // Lines found ahead by next_line_view_starting are no longer handed out.
    wanted_count_ = next_wanted_ = 0;
    char* begin = buffer_.data() + pos_;
    void* found = pos_ < clean_end_ ? std::memchr(begin, '\n', clean_end_ - pos_) : nullptr;
    if (found == nullptr) return next_spilled_line(line, max_chars);
    line = view_in_buffer(
        pos_, static_cast<std::size_t>(static_cast<char*>(found) - buffer_.data()), max_chars);
    return true;
  }

  // The next line that `wanted` accepts, as next_line_view gives it. Most
  // lines of a configuration are not wanted: those whose line feed is in
  // the buffer are decided on their first bytes as read, untranslated (no
  // Ctrl-Z lies before clean_end_, and CR LF only matters at a line's end),
  // and without a branch on the answer, which the processor could not
  // predict. `wanted(text, available)` may read `available` bytes, which
  // can run past the line's end: it must accept every line that the caller
  // wants whatever follows, and the caller checks the lines it is given.
  template <typename Wanted>
  bool next_line_view_if(std::string_view& line, std::size_t max_chars, const Wanted& wanted) {
    for (;;) {
      if (next_wanted_ == wanted_count_) {
        if (wanted_count_ != 0) pos_ = scan_end_;
        find_wanted(wanted);
      }
      if (next_wanted_ < wanted_count_) {
        const WantedLine& found = wanted_[next_wanted_++];
        line = view_in_buffer(found.start, found.newline, max_chars);
        return true;
      }
      // The line at pos_ does not lie whole in the buffer.
      if (!next_line_view(line, max_chars)) return false;
      if (wanted(line.data(), line.size())) return true;
    }
  }

 private:
  struct WantedLine {
    std::size_t start;
    std::size_t newline;
  };

  // The line from `start` to the line feed at `newline`, translated in
  // place by the same rules as next_line; pos_ moves past it.
  std::string_view view_in_buffer(std::size_t start, std::size_t newline, std::size_t max_chars) {
    char* begin = buffer_.data() + start;
    const std::size_t span = newline - start;
    const std::size_t keep = max_chars + 2;
    pos_ = newline + 1;
    std::size_t length = std::min(span, keep);
    if (span < keep) {
      if (span > 0 && begin[span - 1] == '\r') {
        begin[span - 1] = '\n';
      } else {
        ++length;
      }
    }
    return std::string_view(begin, std::min(length, max_chars));
  }

  // Lists the wanted lines from pos_ on that lie whole in the buffer, as
  // many as wanted_ holds; scan_end_ is where the listed stretch ends.
  template <typename Wanted>
  void find_wanted(const Wanted& wanted) {
    const char* data = buffer_.data();
    std::size_t at = pos_;
    std::size_t count = 0;
    while (count < wanted_.size() && at < clean_end_) {
      const void* found = std::memchr(data + at, '\n', clean_end_ - at);
      if (found == nullptr) break;
      const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - data);
      wanted_[count] = WantedLine{at, newline};
      count += static_cast<std::size_t>(wanted(data + at, clean_end_ - at));
      at = newline + 1;
    }
    wanted_count_ = count;
    next_wanted_ = 0;
    scan_end_ = at;
    if (count == 0) pos_ = at;
  }

  bool refill();
  bool next_spilled_line(std::string_view& line, std::size_t max_chars);

  InputFile& file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Where the buffered bytes before any Ctrl-Z end.
  std::size_t clean_end_ = 0;
  bool at_end_ = false;
  std::string spill_;  // a line that straddles two reads or runs past the limit
  // Wanted lines found ahead, the next to hand out, and where the scan for
  // them stopped.
  std::array<WantedLine, 64> wanted_{};
  std::size_t wanted_count_ = 0;
  std::size_t next_wanted_ = 0;
  std::size_t scan_end_ = 0;
};

}  // namespace tolv::platform
