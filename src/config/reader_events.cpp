#include "config/reader_events.h"

#include "platform/console.h"

namespace tolv {

WarningWords warning_words(const Warning& warning) {
  const std::string text(warning.text);
  switch (warning.kind) {
    case WarningKind::illegal_zone:
      return {"Illegal zone: " + text, {}};
    case WarningKind::missing_directory:
      return {"Directory '" + text + "' does not exist!",
              "Tolvane may fail to execute properly because of this!"};
    case WarningKind::include_loop:
      return {"Include loop: " + text + " is already being read", {}};
    case WarningKind::address_ignored:
      return {"Address " + text + " ignored: there is room for 15 addresses only", {}};
  }
  return {text, {}};
}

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
