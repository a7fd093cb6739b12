#include "platform/console.h"

namespace tolv::platform {

std::string to_console_text(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') result.push_back('\r');
    result.push_back(c);
  }
  return result;
}

void print(Host& host, Stream stream, std::string_view text) {
  host.write_console(stream, to_console_text(text));
}

}  // namespace tolv::platform
