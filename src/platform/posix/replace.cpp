#include "platform/posix/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/posix/failure.h"
#include "platform/posix/paths.h"
#include "platform/posix/signals.h"

namespace tolv::platform::posix {
namespace {

// As the kernel allows; a longer chain is a loop.
constexpr int kMaxLinkHops = 40;

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string join(const std::string& directory, const std::string& name) {
  std::string result = directory;
  if (result.empty() || result.back() != '/') result.push_back('/');
  return result + name;
}

std::optional<std::string> link_text(const std::string& link, std::size_t size_hint) {
  std::string text(size_hint + 1, '\0');
  for (;;) {
    const ssize_t got = ::readlink(system_name(link), &text[0], text.size());
    if (got < 0) return std::nullopt;
    if (static_cast<std::size_t>(got) < text.size()) {
      text.resize(static_cast<std::size_t>(got));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

struct Resolved {
  std::string path;
  Failure failure = Failure::none;
};

// The file an output name finally names. A link is followed only when it
// belongs to the user running the program or to root: the mailer's own user
// may often write in the configuration directory, and must not be able to
// point a conversion run by root at a file of its choosing.
Resolved follow_links(std::string path) {
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(system_name(path), &info) != 0 || !S_ISLNK(info.st_mode))
      return {path, Failure::none};
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) return {path, Failure::untrusted_link};
    if (hops == kMaxLinkHops) return {path, errno_failure(ELOOP)};
    const auto text = link_text(path, static_cast<std::size_t>(info.st_size));
    if (!text) return {path, errno_failure(errno)};
    if (text->empty()) return {path, Failure::dangling_link};
    path = (*text)[0] == '/' ? *text : join(directory_of(path), *text);
  }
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

// Creates a new file next to the target that no other process is using and
// notes it for removal by a termination signal, in one step.
int create_temporary(const std::string& directory, std::string& name) {
  std::uint64_t state = name_seed();
  const TerminationSignalsHeld held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    state = mix(state);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(state >> 32));
    name = join(directory, std::string(".tolvctl-") + suffix + ".tmp");
    const int fd = ::open(system_name(name), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) remove_on_termination(system_name(name));
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The new file keeps what the old one had: its mode, and its owner and group
// as far as the process may set them (root both, another user at most a
// group of its own). A new file keeps the plain default.
bool keep_metadata(int fd, const struct stat& old) {
  // Either may be refused; the file then keeps the owner that made it.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    errno = 0;
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// A rename is in the data of the directory that holds the new name, which
// the file's own sync does not cover: without a sync of the directory a
// power cut may bring the old file back. A directory that may be written
// but not read (mode 0333) cannot be opened to sync it, and a file system
// may refuse to sync a directory alone (EINVAL): then the whole file system
// is synced, reached through the new file.
bool sync_directory(const std::string& directory, int file) {
  const int fd = ::open(system_name(directory), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return (errno == EACCES || errno == EPERM) && ::syncfs(file) == 0;
  const bool synced = ::fsync(fd) == 0 || (errno == EINVAL && ::syncfs(file) == 0);
  ::close(fd);
  return synced;
}

WriteOutcome give_up(WriteStage stage, Failure failure, const std::string& temporary) {
  WriteOutcome outcome{stage, failure, {}, {}};
  const TerminationSignalsHeld held;
  if (::unlink(system_name(temporary)) != 0 && errno != ENOENT)
    outcome.leftover_temporary = temporary;
  remove_on_termination(nullptr);
  return outcome;
}

// A sticky directory (mode 1777, as /tmp) lets only the file's owner, the
// directory's owner or root rename over a file, whatever the file's mode.
bool sticky_directory_refuses(const struct stat& directory, const struct stat& old) {
  const uid_t user = ::geteuid();
  return (directory.st_mode & S_ISVTX) != 0 && user != 0 && user != old.st_uid &&
         user != directory.st_uid;
}

// A file mounted on its own (a single-file bind mount) sits on another mount
// than its directory; rename fails over it with EBUSY. The mount id tells a
// bind mount of the same file system apart, the device any other mount.
bool is_mount_point(const std::string& path, const std::string& directory) {
  struct statx file {
  }, parent{};
  if (::statx(AT_FDCWD, system_name(path), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file) != 0 ||
      ::statx(AT_FDCWD, system_name(directory), 0, STATX_MNT_ID, &parent) != 0) {
    return false;
  }
  if ((file.stx_mask & parent.stx_mask & STATX_MNT_ID) != 0) {
    return file.stx_mnt_id != parent.stx_mnt_id;
  }
  return file.stx_dev_major != parent.stx_dev_major || file.stx_dev_minor != parent.stx_dev_minor;
}

// What the rename over an existing file would meet, asked beforehand so
// that tolvcheck's forecast and tolvctl's attempt give one answer.
Failure rename_refusal(const std::string& path, const struct stat& old) {
  const std::string directory = directory_of(path);
  struct stat parent {};
  if (::stat(system_name(directory), &parent) != 0) return Failure::none;
  if (sticky_directory_refuses(parent, old)) return Failure::permission_denied;
  if (is_mount_point(path, directory)) return Failure::mount_point;
  return Failure::none;
}

// The file a replacement would write, what is there now, and whether it is
// refused before anything is created. The replacement and the question
// whether it would go ahead both start here, so that they cannot disagree.
struct Replacement {
  std::string path;
  Failure refusal = Failure::none;
  bool replacing = false;
  struct stat old {};
};

Replacement plan_replacement(const std::string& name) {
  const Resolved target = follow_links(name);
  Replacement plan{target.path, target.failure, false, {}};
  if (plan.refusal != Failure::none) return plan;
  // Neither a directory nor a read-only file (no write permission for
  // anyone, as Wine shows it) is replaced, as on Windows; root could. Nor is
  // anything else that is not a regular file: renaming over a device node,
  // a FIFO or a socket would take it away from every program that uses it.
  plan.replacing = ::stat(system_name(plan.path), &plan.old) == 0;
  struct stat directory {};
  if (!plan.replacing && plan.path != name &&
      ::stat(system_name(directory_of(plan.path)), &directory) != 0 &&
      (errno == ENOENT || errno == ENOTDIR)) {
    // A link that leads into a directory that is not there: a new file
    // could not be made where it points, and "it does not exist" would
    // hide that the output name itself is there.
    plan.refusal = Failure::dangling_link;
  } else if (plan.replacing && S_ISDIR(plan.old.st_mode)) {
    plan.refusal = Failure::is_directory;
  } else if (plan.replacing && !S_ISREG(plan.old.st_mode)) {
    plan.refusal = Failure::not_regular;
  } else if (plan.replacing && (plan.old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    plan.refusal = Failure::read_only;
  } else if (plan.replacing) {
    plan.refusal = rename_refusal(plan.path, plan.old);
  }
  return plan;
}

}  // namespace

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

WriteOutcome replace_host_file(const std::string& name, const unsigned char* data,
                               std::size_t size) {
  const Replacement target = plan_replacement(name);
  if (target.refusal != Failure::none) return {WriteStage::open_failed, target.refusal, {}, {}};

  const std::string directory = directory_of(target.path);
  std::string temporary;
  const int fd = create_temporary(directory, temporary);
  if (fd < 0) return {WriteStage::open_failed, errno_failure(errno), {}, {}};
  if (!write_all(fd, data, size) || (target.replacing && !keep_metadata(fd, target.old)) ||
      ::fsync(fd) != 0) {
    const Failure failure = errno_write_failure(errno);
    ::close(fd);
    return give_up(WriteStage::write_failed, failure, temporary);
  }
  {
    const TerminationSignalsHeld held;
    if (::rename(system_name(temporary), system_name(target.path)) != 0) {
      // A file mounted on its own (a single-file bind mount) fails with EBUSY:
      // it can only be rewritten in place, which a crash could leave torn.
      const Failure failure = errno_failure(errno);
      ::close(fd);
      return give_up(WriteStage::open_failed, failure, temporary);
    }
    remove_on_termination(nullptr);
  }
  // The new file is in place; the success is reported only once the rename
  // too is on disk. The descriptor stays open until then for the fallback.
  const bool synced = sync_directory(directory, fd);
  if (::close(fd) != 0 || !synced) return {WriteStage::write_failed, Failure::not_synced, {}, {}};
  return {};
}

Failure host_replace_refusal(const std::string& name) {
  const Replacement target = plan_replacement(name);
  if (target.refusal != Failure::none) return target.refusal;
  // The temporary file is created beside the target, by the effective user
  // as open() checks it.
  if (::faccessat(AT_FDCWD, system_name(directory_of(target.path)), W_OK | X_OK, AT_EACCESS) != 0) {
    return errno_failure(errno);
  }
  return Failure::none;
}

}  // namespace tolv::platform::posix
