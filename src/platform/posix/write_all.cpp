/*
 * Loops over write, moving the pointer on and shrinking the count by what each call took; an empty
 * buffer succeeds without a call.
 */
#include "platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace tolv::platform {

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace tolv::platform
