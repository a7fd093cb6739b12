/*
 * Turns each line feed of a text into a chosen line end and hands the result to the host's
 * console, either as one write of a rebuilt string or as a run of small writes that builds no
 * string.
 */
#include "platform/console.h"

namespace tolv::platform {

std::string to_console_text(std::string_view text, std::string_view line_end) {
  std::string result;
  // Eight spare bytes pay for eight line feeds that each grow to two bytes; with more, the string
  // may have to grow.
  result.reserve(text.size() + 8);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t line_feed = text.find('\n', start);
    if (line_feed == std::string_view::npos) {
      result.append(text.substr(start));
      break;
    }
    result.append(text.substr(start, line_feed - start)).append(line_end);
    start = line_feed + 1;
  }
  return result;
}

void print(ReadOnlyHost& host, Stream stream, std::string_view text, std::string_view line_end) {
  // The text already has the right line ends, so it goes out uncopied.
  if (line_end == "\n") return host.write_console(stream, text);
  host.write_console(stream, to_console_text(text, line_end));
}

void print_in_pieces(ReadOnlyHost& host, Stream stream, std::string_view text,
                     std::string_view line_end) {
  for (;;) {
    const std::size_t line_feed = text.find('\n');
    if (line_feed == std::string_view::npos) break;
    // An empty line writes its line end alone, never an empty piece.
    if (line_feed > 0) host.write_console(stream, text.substr(0, line_feed));
    host.write_console(stream, line_end);
    text.remove_prefix(line_feed + 1);
  }
  if (!text.empty()) host.write_console(stream, text);
}

}  // namespace tolv::platform
