// The access rights a replaced output keeps (Win32 only).
#pragma once

#include <windows.h>

#include <string>

namespace tolv::platform::win32 {

// Whether the program runs under Wine, whose access rights are the Unix
// mode bits seen through a security descriptor.
bool running_under_wine();

// Gives the temporary file, still open as `temporary` with READ_CONTROL,
// WRITE_DAC and WRITE_OWNER, `attributes` and a mode no wider in any class
// than the target's. Wine shows a Windows program only the owner's and the
// others' read and write bits, so the group gets nothing and no execute bit
// is kept; where Wine cannot give both classes their bits at once, the one
// that keeps more keeps them (the owner on a tie) and the other gets none.
void narrow_under_wine(HANDLE temporary, const std::wstring& target, DWORD attributes);

// Copies the target's access rights to the temporary file, as ReplaceFile
// would on Windows.
void copy_access_rights(const std::wstring& target, const std::wstring& temporary);

}  // namespace tolv::platform::win32
