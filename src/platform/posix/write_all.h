// Writing a whole buffer to a descriptor (POSIX only).
#pragma once

#include <cstddef>

namespace tolv::platform {

// Writes all bytes, retrying interrupted and short writes; false on failure
// with errno set.
bool write_all(int fd, const unsigned char* data, std::size_t size);

}  // namespace tolv::platform
