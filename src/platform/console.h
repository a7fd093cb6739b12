// Console text: every line feed goes out as carriage return and line feed on
// both platforms, redirected or not; a carriage return goes out unchanged.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolv::platform {

inline constexpr std::string_view kConsoleLineEnd = "\r\n";

std::string to_console_text(std::string_view text);

void print(ReadOnlyHost& host, Stream stream, std::string_view text);

// The same bytes, written piece by piece without building the text first, for
// the stop that comes for want of memory.
void print_in_pieces(ReadOnlyHost& host, Stream stream, std::string_view text);

inline void print_out(ReadOnlyHost& host, std::string_view text) { print(host, Stream::out, text); }
inline void print_err(ReadOnlyHost& host, std::string_view text) { print(host, Stream::err, text); }

}  // namespace tolv::platform
