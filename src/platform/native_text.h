// The line end of the platform's own text, for output that should read like
// the system's other tools (tolvctl's console bytes keep their CR LF).
#pragma once

#include <string_view>

namespace tolv::platform {

#ifdef _WIN32
inline constexpr std::string_view kNativeLineEnd = "\r\n";
#else
inline constexpr std::string_view kNativeLineEnd = "\n";
#endif

}  // namespace tolv::platform
