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
    char* begin = buffer_.data() + pos_;
    void* found = pos_ < clean_end_ ? std::memchr(begin, '\n', clean_end_ - pos_) : nullptr;
    if (found == nullptr) return next_spilled_line(line, max_chars);
    // The whole line is here: the same rules as next_line, without a copy.
    char* newline = static_cast<char*>(found);
    const std::size_t span = static_cast<std::size_t>(newline - begin);
    const std::size_t keep = max_chars + 2;
    pos_ += span + 1;
    std::size_t length = std::min(span, keep);
    if (span < keep) {
      if (span > 0 && newline[-1] == '\r') {
        newline[-1] = '\n';
      } else {
        ++length;
      }
    }
    line = std::string_view(begin, std::min(length, max_chars));
    return true;
  }

  // One flag for each byte value: whether a line that starts with it is
  // wanted.
  using LineStarts = std::array<bool, 256>;

  // The next line whose first character is flagged in `starts`, as
  // next_line_view gives it. Most lines of a configuration are not wanted:
  // one whose line feed is in the buffer is passed over on its first byte
  // alone, untranslated (no Ctrl-Z lies before clean_end_, and CR LF only
  // matters at a line's end).
  bool next_line_view_starting(std::string_view& line, std::size_t max_chars,
                               const LineStarts& starts) {
    for (;;) {
      while (pos_ < clean_end_ && !starts[static_cast<unsigned char>(buffer_[pos_])]) {
        const void* found = std::memchr(buffer_.data() + pos_, '\n', clean_end_ - pos_);
        if (found == nullptr) break;
        pos_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data()) + 1;
      }
      if (!next_line_view(line, max_chars)) return false;
      if (!line.empty() && starts[static_cast<unsigned char>(line[0])]) return true;
    }
  }

 private:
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
};

}  // namespace tolv::platform
