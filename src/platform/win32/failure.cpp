/*
 * Sorts Win32 error codes into Failure values. The variant for writes picks out the codes that
 * mean a failed write and hands the rest to error_failure, so both agree on everything else.
 */
#include "platform/win32/failure.h"

namespace tolv::platform::win32 {

Failure error_failure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
      return Failure::not_found;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_DELETE_PENDING:
    case ERROR_USER_MAPPED_FILE:
      return Failure::in_use;
    // Opening a directory as a file also ends here, so open_input looks at the attributes before
    // it settles for this answer.
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return Failure::permission_denied;
    case ERROR_WRITE_PROTECT:
      return Failure::read_only;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Failure::disk_full;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:  // what Wine reports for a closed pipe
      return Failure::closed_pipe;
    case ERROR_FILENAME_EXCED_RANGE:
      return Failure::path_too_long;
    // Zero lands here too, so a result other than Failure::none does not prove that a call failed.
    default:
      return Failure::other;
  }
}

Failure error_write_failure(DWORD error) {
  switch (error) {
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return Failure::write_error;
    default:
      return error_failure(error);
  }
}

}  // namespace tolv::platform::win32
