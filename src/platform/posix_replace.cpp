#include "platform/posix_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/posix_io.h"

namespace tolv::platform {
namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A well-mixed 64-bit step (splitmix64), so that nearby seeds give
// unrelated names.
std::uint64_t mix(std::uint64_t value) {
  value += 0x9e3779b97f4a7c15u;
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9u;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebu;
  return value ^ (value >> 31);
}

// Names need only differ between processes and calls, since O_EXCL refuses
// an existing one; the process id, the clock and a counter do that without
// anything that can throw or fail.
std::uint64_t name_seed() {
  static std::uint64_t calls = 0;
  timespec now{};
  (void)::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t seed = mix(static_cast<std::uint64_t>(::getpid()));
  seed = mix(seed ^ static_cast<std::uint64_t>(now.tv_sec));
  seed = mix(seed ^ static_cast<std::uint64_t>(now.tv_nsec));
  return mix(seed ^ ++calls);
}

// Creates a new file next to the target that no other process is using.
int create_temporary(const std::string& directory, std::string& name) {
  std::uint64_t state = name_seed();
  for (int attempt = 0; attempt < 100; ++attempt) {
    state = mix(state);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(state >> 32));
    name = directory;
    if (name.back() != '/') name.push_back('/');
    name += std::string(".tolvctl-") + suffix + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

WriteOutcome replace_host_file(const std::string& target, const unsigned char* data,
                               std::size_t size) {
  std::string temporary;
  const int fd = create_temporary(directory_of(target), temporary);
  if (fd < 0) return {WriteStage::open_failed, errno_failure(errno), {}};
  bool written = write_all(fd, data, size) && ::fsync(fd) == 0;
  Failure failure = written ? Failure::none : errno_failure(errno);
  if (::close(fd) != 0 && written) {
    written = false;
    failure = errno_failure(errno);
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return {WriteStage::write_failed, failure, {}};
  }
  // Neither a directory nor a read-only file (no write permission for
  // anyone, as Wine shows it) is replaced, as on Windows; root could.
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0 &&
      (S_ISDIR(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
    ::unlink(temporary.c_str());
    return {WriteStage::open_failed,
            S_ISDIR(info.st_mode) ? Failure::is_directory : Failure::read_only,
            {}};
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const Failure rename_failure = errno_failure(errno);
    ::unlink(temporary.c_str());
    return {WriteStage::open_failed, rename_failure, {}};
  }
  return {};
}

}  // namespace tolv::platform
