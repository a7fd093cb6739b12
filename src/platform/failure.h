// Why an operation on a file failed, as the system reported it; the host
// turns its own error codes into these once, at its boundary.
#pragma once

namespace tolv::platform {

enum class Failure : unsigned char {
  none,
  not_found,              // no such file, directory or mapped drive
  not_regular,            // a directory, FIFO or device where a file was wanted
  in_use,                 // a sharing violation or lock held by another program
  temporary_in_use,       // another program held the temporary file of a replacement
  permission_denied,      // access rights refuse it
  read_only,              // the file is marked read-only
  read_only_file_system,  // the file system is mounted read-only
  is_directory,           // an output name that is a directory
  disk_full,              // no space, quota or file-size limit reached
  mount_point,            // a mount point (a bind-mounted file) cannot be renamed over
  path_too_long,          // longer than the system takes
  untrusted_link,         // a symbolic link owned by another user
  dangling_link,          // a symbolic link into a directory that does not exist
  unlisted,               // not there as spelt, and a directory on its path cannot be listed
  not_synced,             // replaced, but the system did not confirm the rename is on disk
  closed_pipe,            // output to a pipe whose reading end is closed
  read_error,             // the file could not be read to its end
  write_error,            // the file could not be written to its end
  other,
};

// The reason in the program's own words, for the indented line that follows
// an error message. Allocates nothing, so the out-of-memory path can use it.
const char* failure_text(Failure failure);

}  // namespace tolv::platform
