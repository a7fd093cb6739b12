/*
 * Sorts errno values into coarser reasons through one switch; the write variant overrides a single
 * case and delegates the rest.
 */
#include "platform/posix/failure.h"

#include <cerrno>

namespace tolv::platform::posix {

Failure errno_failure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Failure::not_found;
    case EACCES:
    case EPERM:
      return Failure::permission_denied;
    case EROFS:
      return Failure::read_only_file_system;
    case EISDIR:
      return Failure::is_directory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Failure::disk_full;
    case EBUSY:
    case EXDEV:
      return Failure::mount_point;
    case ENAMETOOLONG:
      return Failure::path_too_long;
    case EPIPE:
      return Failure::closed_pipe;
    case EIO:
      return Failure::read_error;
    // Zero lands here too, not on Failure::none, so call this only after a failure.
    default:
      return Failure::other;
  }
}

Failure errno_write_failure(int error) {
  // EIO does not tell reading from writing; the switch would answer read_error.
  return error == EIO ? Failure::write_error : errno_failure(error);
}

}  // namespace tolv::platform::posix
