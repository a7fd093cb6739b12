// The access rights a replaced output keeps (Win32 only).
#pragma once

#include <windows.h>

#include <string>

namespace tolv::platform::win32 {

// Whether the program runs under Wine, whose access rights are the Unix
// mode bits seen through a security descriptor.
bool running_under_wine();

// Gives the temporary file, still open as `temporary` with READ_CONTROL and
// WRITE_DAC, no more access than the target it replaces had, as far as
// Wine's security descriptors can tell. Copying the old descriptor cannot be
// exact there: Wine gives the group what the owner has and adds execute, so
// 0600 would come back as 0770. Where the new file's default is no wider
// than the old file, it stays; else the temporary gets the grants both have,
// the owner its read and write, and the group nothing of its own.
void narrow_under_wine(HANDLE temporary, const std::wstring& target);

// Copies the target's access rights to the temporary file, as ReplaceFile
// would on Windows.
void copy_access_rights(const std::wstring& target, const std::wstring& temporary);

}  // namespace tolv::platform::win32
