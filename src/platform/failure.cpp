/*
 * Maps a failure code to a fixed English phrase through one switch. The phrases are string
 * literals, so the pointer stays valid for the whole run and the caller must not free it. Many of
 * them say "it", so the message printed before them has to name the file.
 */
#include "platform/failure.h"

namespace tolv::platform {

const char* failure_text(Failure failure) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // one added without a phrase.
  switch (failure) {
    case Failure::none:
      return "no error";
    case Failure::not_found:
      return "it does not exist";
    case Failure::not_regular:
      return "it is not a regular file";
    case Failure::in_use:
      return "the file is in use by another program";
    case Failure::temporary_in_use:
      return "the temporary file was held by another program";
    case Failure::permission_denied:
      return "permission denied";
    case Failure::read_only:
      return "the file is read-only";
    case Failure::read_only_file_system:
      return "the file system is read-only";
    case Failure::is_directory:
      return "it is a directory";
    case Failure::disk_full:
      return "the disk is full";
    case Failure::mount_point:
      return "it is a mount point and cannot be replaced";
    case Failure::path_too_long:
      return "the path is too long";
    case Failure::untrusted_link:
      return "it is a symbolic link owned by another user";
    case Failure::dangling_link:
      return "it is a symbolic link into a directory that does not exist";
    case Failure::unlisted:
      return "a directory on its path cannot be listed";
    case Failure::not_synced:
      return "the new file is in place, but the system did not confirm that it is on the disk";
    case Failure::closed_pipe:
      return "the pipe is closed: nothing reads it any more";
    case Failure::read_error:
      return "it could not be read to its end";
    case Failure::write_error:
      return "it could not be written to its end";
    // Leaves the switch for the general phrase below, which also serves a value that matches no
    // enumerator.
    case Failure::other:
      break;
  }
  return "the system reported an error";
}

}  // namespace tolv::platform
