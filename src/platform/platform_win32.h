// What the parts of the Win32 host share: names in the form the wide calls
// take, error codes in the program's terms, and waiting between attempts.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/platform.h"

namespace tolv::platform::win32 {

Failure error_failure(DWORD error);

// A drive-letter path as the wide file calls take it: converted with the
// ANSI code page like the ANSI calls, made absolute the way they resolve
// names, then given the \\?\ form so that its length is not capped at 260.
// Device names (\\.\CON) stay as Windows resolves them.
struct HostName {
  std::wstring wide;
  Failure failure = Failure::none;
};
HostName host_name(const std::string& path);

// The \\.\ form that Windows gives a reserved device name.
bool is_device_name(const std::wstring& wide);

// The name without the \\?\ form, in the ANSI code page, for messages.
std::string display_name(const std::wstring& wide);

// Runs `attempt` (which returns the error code, or 0 on success) again while
// it fails with an error that another program causes for a moment, waiting
// a little longer each time, for about `budget_ms` in all; returns the last
// error.
template <typename Attempt, typename Transient>
DWORD with_retries(DWORD budget_ms, Transient transient, Attempt attempt) {
  DWORD waited = 0;
  DWORD pause = 10;
  for (;;) {
    const DWORD error = attempt();
    if (error == 0 || !transient(error) || waited >= budget_ms) return error;
    ::Sleep(pause);
    waited += pause;
    pause = pause >= 125 ? 250 : pause * 2;
  }
}

inline bool is_sharing_error(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// An indexer or virus scanner that has the file open shows as either.
inline bool is_held_error(DWORD error) {
  return is_sharing_error(error) || error == ERROR_ACCESS_DENIED;
}

// Writes every byte through WriteFile, whose counts are checked; false when
// a write fails or takes nothing.
bool write_all(HANDLE handle, const void* data, std::size_t size);

// Removes the temporary file of a replacement, waiting a while for another
// program to let go of it; false when it is still there.
bool remove_temporary(const std::wstring& name);

}  // namespace tolv::platform::win32

namespace tolv::platform::win32 {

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
