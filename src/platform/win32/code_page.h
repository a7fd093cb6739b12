// The ANSI code page of the process, and whether a text the system holds in
// UTF-16 survives the trip into it (Win32 only).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace tolv::platform::win32 {

// GetACP with its lead bytes, as GetCPInfo gives their ranges.
CodePage ansi_code_page();

// The text converted to the ANSI code page and back is the text: no
// character was dropped or swapped for a look-alike (Ω for O).
bool shows_exactly(std::wstring_view text);

// The UTF-16 value of a variable, looked up ignoring ASCII case like the
// ANSI lookup; nullopt when it is not set.
std::optional<std::wstring> wide_environment(std::string_view name);

// The UTF-16 name of the current directory.
std::wstring wide_current_directory();

}  // namespace tolv::platform::win32
