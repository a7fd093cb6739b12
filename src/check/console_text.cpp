/*
 * Replaces each '\n' with the platform's line end and hands the whole text to the host in a single
 * write.
 */
#include "check/console_text.h"

#include <string>

#include "platform/native_text.h"

namespace tolv::check {

void write_text(platform::CheckHost& host, platform::Stream stream, std::string_view text) {
  std::string bytes;
  // Leaves room for one extra byte per 32 characters; a text with shorter lines only makes the
  // string grow.
  bytes.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\n') {
      bytes += platform::kNativeLineEnd;
    } else {
      bytes += c;
    }
  }
  host.write_console(stream, bytes);
}

}  // namespace tolv::check
