// The words of tolvctl's warnings, in a file of their own: both programs
// take them from here, and a test links other words in their place.
#include "config/reader_events.h"

namespace tolv {

namespace {

// Room after the first line for what tolvctl adds when it prints: the line
// ends and an indented second line.
constexpr std::size_t kWarningRoom = 64;

// One allocation, the words and what tolvctl adds to them.
std::string line(std::string_view lead, std::string_view text, std::string_view tail) {
  std::string words;
  words.reserve(lead.size() + text.size() + tail.size() + kWarningRoom);
  words.append(lead).append(text).append(tail);
  return words;
}

}  // namespace

WarningWords warning_words(const Warning& warning) {
  const std::string_view text = warning.text;
  switch (warning.kind) {
    case WarningKind::illegal_zone:
      return {line("Illegal zone: ", text, {}), {}};
    case WarningKind::missing_directory:
      return {line("Directory '", text, "' does not exist!"),
              "Tolvane may fail to execute properly because of this!"};
    case WarningKind::include_loop:
      return {line("Include loop: ", text, " is already being read"), {}};
    case WarningKind::address_ignored:
      return {line("Address ", text, " ignored: there is room for 15 addresses only"), {}};
  }
  return {std::string(text), {}};
}

}  // namespace tolv
