#include "platform/posix/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/failure.h"
#include "platform/posix/system_name.h"

namespace tolv::platform {
namespace {

class PosixInputFile final : public InputFile {
 public:
  PosixInputFile(int fd, FileIdentity identity) : fd_(fd), identity_(identity) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got < 0 && errno == EINTR) continue;
      return got < 0 ? -1 : static_cast<std::ptrdiff_t>(got);
    }
  }
  FileIdentity identity() const override { return identity_; }

 private:
  int fd_;
  FileIdentity identity_;
};

OpenedInput close_failing(int fd, Failure failure) {
  ::close(fd);
  return {nullptr, failure};
}

}  // namespace

OpenedInput open_host_input(const std::string& host_path) {
  // Non-blocking only for the open itself: a FIFO would otherwise wait for
  // a writer for ever. Only regular files are configuration files; a FIFO
  // or a device such as /dev/zero could be read without end.
  const int fd = ::open(system_name(host_path), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {nullptr, errno_failure(errno)};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return close_failing(fd, errno_failure(errno));
  if (!S_ISREG(info.st_mode)) return close_failing(fd, Failure::not_regular);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return close_failing(fd, errno_failure(errno));
  }
  const FileIdentity identity{static_cast<std::uint64_t>(info.st_dev),
                              static_cast<std::uint64_t>(info.st_ino)};
  return {std::make_unique<PosixInputFile>(fd, identity), Failure::none};
}

}  // namespace tolv::platform
