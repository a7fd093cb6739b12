// Replacing a host file atomically through a temporary file beside it, and
// writing a whole buffer to a descriptor.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace tolv::platform::posix {

// Writes all bytes, retrying interrupted and short writes; false on failure
// with errno set.
bool write_all(int fd, const unsigned char* data, std::size_t size);

// Writes the new content to a temporary file in the target's directory,
// syncs it, renames it over the target and syncs the directory; any failure
// before the rename removes the temporary file and leaves an existing
// target as it was. A failed sync of the directory is a write failure with
// Failure::not_synced: the new file is in place, but may not survive a
// power cut.
WriteOutcome replace_host_file(const std::string& target, const unsigned char* data,
                               std::size_t size);

// Why replace_host_file would fail before it writes anything, asked without
// touching the disk; Failure::none when it would go ahead as far as can be
// told.
Failure host_replace_refusal(const std::string& target);

}  // namespace tolv::platform::posix
