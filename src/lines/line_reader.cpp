#include "lines/line_reader.h"

#include <algorithm>
#include <cstring>

namespace tolv::lines {

namespace {
constexpr char kEndOfFileMark = '\x1a';
}

// The block scans read whole blocks and a little more: the last one may run
// past the bytes read, into the bytes after them, which they ignore.
LineBuffer::LineBuffer(platform::InputFile& file, std::size_t buffer_size)
    : file_(file), read_size_(std::max<std::size_t>(buffer_size, 1)) {
  // Not zeroed (make_unique would): read() writes what is used and refill()
  // the bytes after it, so a short file never touches most of the pages.
  buffer_.reset(new char[read_size_ + kScanReach]);
}

bool LineBuffer::refill() {
  if (at_end_) return false;
  const std::ptrdiff_t got = file_.read(buffer_.get(), read_size_);
  if (got <= 0) {
    at_end_ = true;
    failed_ = got < 0;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(got);
  // What a scan reads past the bytes read is ignored, but must be set.
  std::memset(buffer_.get() + end_, 0, kScanReach);
  const void* mark = std::memchr(buffer_.get(), kEndOfFileMark, end_);
  clean_end_ = mark != nullptr
                   ? static_cast<std::size_t>(static_cast<const char*>(mark) - buffer_.get())
                   : end_;
  return true;
}

bool LineBuffer::take_line(std::string& line, std::size_t max_chars) {
  line.clear();
  // Raw bytes are kept only up to two more than the limit: enough to tell a
  // CR LF ending from a line that is too long, without growing on huge lines.
  const std::size_t keep = max_chars + 2;
  bool any = false;
  bool has_line_feed = false;
  bool capped = false;

  while (!has_line_feed) {
    if (pos_ == end_ && !refill()) break;
    const char* begin = buffer_.get() + pos_;
    const std::size_t available = end_ - pos_;
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
    std::size_t span = newline != nullptr ? static_cast<std::size_t>(newline - begin) : available;
    const char* mark = static_cast<const char*>(std::memchr(begin, kEndOfFileMark, span));
    if (mark != nullptr) span = static_cast<std::size_t>(mark - begin);

    if (span > 0) any = true;
    if (line.size() < keep) {
      line.append(begin, std::min(span, keep - line.size()));
    }
    if (line.size() >= keep) capped = true;
    pos_ += span;

    if (mark != nullptr) {
      at_end_ = true;
      pos_ = end_;
      break;
    }
    if (newline != nullptr) {
      ++pos_;
      any = true;
      has_line_feed = true;
    }
  }
  if (!any) return false;
  ++line_number_;

  if (has_line_feed && !capped) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    cut_ = line.size() > max_chars;
    line.push_back('\n');
  } else {
    cut_ = line.size() > max_chars;
  }
  if (line.size() > max_chars) line.resize(max_chars);
  return true;
}

}  // namespace tolv::lines
