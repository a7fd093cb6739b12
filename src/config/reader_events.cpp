#include "config/reader_events.h"

#include "platform/console.h"

namespace tolv {

// The words hold no line feed (their texts come from single lines), so the
// text is built with its console line ends rather than converted after: a
// run may print thousands of warnings.
std::string warning_console_text(const Warning& warning) {
  WarningWords words = warning_words(warning);
  std::string text = std::move(words.first);
  text += platform::kConsoleLineEnd;
  if (!words.second.empty()) {
    text += "  ";
    text += words.second;
    text += platform::kConsoleLineEnd;
  }
  return text;
}

void print_warning(platform::ReadOnlyHost& host, const Warning& warning) {
  host.write_console(platform::Stream::out, warning_console_text(warning));
}

}  // namespace tolv
