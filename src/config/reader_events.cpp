#include "config/reader_events.h"

#include "platform/console.h"

namespace tolv {

void ReaderListener::indented_line_read(std::string_view raw, std::size_t number, bool cut) {
  line_read(raw, number, cut);
}

// Built with its console line ends rather than converted after, since a
// run may print thousands of warnings; words with a line feed of their own
// (no text from a single line has one) are converted as any text is.
std::string warning_console_text(const Warning& warning) {
  WarningWords words = warning_words(warning);
  const bool plain = words.first.find('\n') == std::string::npos &&
                     words.second.find('\n') == std::string_view::npos;
  const std::string_view line_end = plain ? platform::kConsoleLineEnd : "\n";
  std::string text = std::move(words.first);
  text += line_end;
  if (!words.second.empty()) {
    text += "  ";
    text += words.second;
    text += line_end;
  }
  if (warning.doubt != platform::Failure::none) {
    text += "  ";
    text += platform::failure_text(warning.doubt);
    text += line_end;
  }
  return plain ? text : platform::to_console_text(text);
}

void print_warning(platform::ReadOnlyHost& host, const Warning& warning) {
  host.write_console(platform::Stream::out, warning_console_text(warning));
}

}  // namespace tolv
