#include "config/reader_events.h"

#include "platform/console.h"

namespace tolv {

std::string warning_console_text(const Warning& warning) {
  WarningWords words = warning_words(warning);
  std::string text = std::move(words.first);
  text += '\n';
  if (!words.second.empty()) {
    text += "  ";
    text += words.second;
    text += '\n';
  }
  return text;
}

void print_warning(platform::ReadOnlyHost& host, const Warning& warning) {
  platform::print_out(host, warning_console_text(warning));
}

}  // namespace tolv
