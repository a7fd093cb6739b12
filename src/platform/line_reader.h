// Reads a text file line by line with the drive-letter platform's text-mode
// rules, done here in portable code so that both builds read alike:
// CR LF becomes LF (also across two reads), a lone CR stays, Ctrl-Z (0x1A)
// ends the file and a read error counts as the end of the file.
#pragma once

#include <cstddef>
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
  bool next_line_view(std::string_view& line, std::size_t max_chars);

 private:
  bool refill();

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
