// Win32 error codes in the program's terms, and the retries that the codes
// another program causes for a moment call for (Win32 only).
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace tolv::platform::win32 {

// An error code in the program's terms, of a call that opens or reads.
Failure error_failure(DWORD error);

// The same of a call that writes, flushes or closes a file being written.
Failure error_write_failure(DWORD error);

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

}  // namespace tolv::platform::win32
