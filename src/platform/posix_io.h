// Small POSIX helpers shared by the host's files (POSIX only).
#pragma once

#include <cstddef>

#include "platform/platform.h"

namespace tolv::platform {

// The reason for an errno value, in the host-neutral terms of Failure.
Failure errno_failure(int error);

// Writes all bytes, retrying interrupted and short writes; false on failure
// with errno set.
bool write_all(int fd, const unsigned char* data, std::size_t size);

}  // namespace tolv::platform
