// Console text: every line feed goes out as the line end given, redirected
// or not; a carriage return goes out unchanged. tolvctl's line end is
// carriage return and line feed on both platforms; tolvcheck's is the
// platform's own, so that its output reads like the system's other tools.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolv::platform {

inline constexpr std::string_view kConsoleLineEnd = "\r\n";
#ifdef _WIN32
inline constexpr std::string_view kNativeLineEnd = "\r\n";
#else
inline constexpr std::string_view kNativeLineEnd = "\n";
#endif

std::string to_console_text(std::string_view text, std::string_view line_end = kConsoleLineEnd);

void print(ReadOnlyHost& host, Stream stream, std::string_view text,
           std::string_view line_end = kConsoleLineEnd);

// The same bytes, written piece by piece without building the text first, for
// the stop that comes for want of memory.
void print_in_pieces(ReadOnlyHost& host, Stream stream, std::string_view text,
                     std::string_view line_end = kConsoleLineEnd);

inline void print_out(ReadOnlyHost& host, std::string_view text) { print(host, Stream::out, text); }
inline void print_err(ReadOnlyHost& host, std::string_view text) { print(host, Stream::err, text); }

}  // namespace tolv::platform
