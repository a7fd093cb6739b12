// Console text on Windows. A real console shows bytes in its own (OEM) code
// page, not in the ANSI code page the program's texts are in, so there the
// text goes through the console's UTF-16 call; anything else (a file, a pipe,
// the NUL device) gets the bytes unchanged (Win32 only).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tolv::platform::win32 {

enum class ConsoleKind {
  bytes,    // written as they are
  console,  // converted from the ANSI code page for WriteConsoleW
};

ConsoleKind console_kind(HANDLE handle);

// The ANSI bytes as the characters they stand for.
std::wstring console_characters(std::string_view bytes);

// False when the handle does not take all of it.
bool write_console_text(HANDLE handle, ConsoleKind kind, std::string_view bytes);

}  // namespace tolv::platform::win32
