// Replacing an output through a temporary file beside it (Win32 only).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace tolv::platform::win32 {

// Writes every byte through WriteFile, whose counts are checked; false when
// a write fails or takes nothing.
bool write_all(HANDLE handle, const void* data, std::size_t size);

// Removes the temporary file of a replacement, waiting a while for another
// program to let go of it; false when it is still there.
bool remove_temporary(const std::wstring& name);

// Writes a file through a temporary beside it, renamed over the target.
WriteOutcome replace_file(const std::string& path, const unsigned char* data, std::size_t size);

// Why replace_file would fail before it writes anything, found without
// creating anything; Failure::none when it would go ahead as far as can be
// told.
Failure replace_refusal(const std::string& path);

// From here on, Ctrl+C, Ctrl+Break and closing the console remove the
// temporary file being written before the process ends.
void remove_temporary_on_console_events();

}  // namespace tolv::platform::win32
