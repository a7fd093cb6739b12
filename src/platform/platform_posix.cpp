// POSIX host: drive-letter paths are mapped the way Wine maps them, through
// $WINEPREFIX/dosdevices, and names are found ignoring ASCII case.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "platform/path_syntax.h"
#include "platform/platform.h"

extern char** environ;

namespace tolv::platform {
namespace {

std::optional<std::string> lookup_environment(std::string_view name) {
  if (environ == nullptr) return std::nullopt;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (equal_ignoring_ascii_case(text.substr(0, equals), name)) {
      return std::string(text.substr(equals + 1));
    }
  }
  return std::nullopt;
}

Failure errno_failure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Failure::not_found;
    case EACCES:
    case EPERM:
      return Failure::permission_denied;
    case EROFS:
      return Failure::read_only;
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
    case EIO:
      return Failure::read_error;
    default:
      return Failure::other;
  }
}

bool host_entry_exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string join(const std::string& base, std::string_view name) {
  std::string result = base;
  if (result.empty() || result.back() != '/') result.push_back('/');
  result.append(name);
  return result;
}

// The entry of `directory` spelled `name`: exact spelling first, otherwise
// the first match ignoring ASCII case in byte order, otherwise `name` itself
// (a file about to be created keeps the spelling it was given).
std::string find_component(const std::string& directory, std::string_view name) {
  std::string exact = join(directory, name);
  if (host_entry_exists(exact)) return exact;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return exact;
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    if (!equal_ignoring_ascii_case(candidate, name)) continue;
    if (best.empty() || candidate < best) best = std::string(candidate);
  }
  ::closedir(dir);
  return best.empty() ? exact : join(directory, best);
}

std::string wine_prefix() {
  if (auto prefix = lookup_environment("WINEPREFIX"); prefix && !prefix->empty()) {
    return *prefix;
  }
  if (auto home = lookup_environment("HOME"); home && !home->empty()) return *home + "/.wine";
  return {};
}

std::optional<std::string> drive_root(char letter) {
  const std::string prefix = wine_prefix();
  if (prefix.empty()) return std::nullopt;
  std::string root = prefix + "/dosdevices/";
  root.push_back(ascii_lower(letter));
  root.push_back(':');
  struct stat info {};
  if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return root;
}

// The drive of the current directory, found as Wine finds it: the deepest
// directory above it (or itself) that is a drive's root, the first letter
// when several drives share it. Without one, the host root stands for the
// drive (Wine maps z: to it).
struct CurrentDrive {
  char letter = 0;
  std::string root = "/";
  std::vector<std::string> components;  // of the current directory below root
  bool known = false;                   // false: the current directory is unknown
};

std::string current_directory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(&buffer[0], buffer.size()) != nullptr) return buffer.c_str();
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

CurrentDrive find_current_drive() {
  CurrentDrive drive;
  const std::string cwd = current_directory();
  if (cwd.empty() || cwd[0] != '/') return drive;
  drive.known = true;
  drive.components = parse_path(cwd).components;
  struct Root {
    char letter;
    std::string path;
    struct stat info;
  };
  std::vector<Root> roots;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (auto root = drive_root(letter)) {
      Root entry{letter, *root, {}};
      if (::stat(root->c_str(), &entry.info) == 0) roots.push_back(std::move(entry));
    }
  }
  for (std::size_t depth = drive.components.size() + 1; depth-- > 0;) {
    std::string ancestor = "/";
    for (std::size_t i = 0; i < depth; ++i) ancestor = join(ancestor, drive.components[i]);
    struct stat info {};
    if (::stat(ancestor.c_str(), &info) != 0) continue;
    for (const Root& root : roots) {
      if (root.info.st_dev != info.st_dev || root.info.st_ino != info.st_ino) continue;
      drive.letter = root.letter;
      drive.root = root.path;
      drive.components.erase(drive.components.begin(),
                             drive.components.begin() + static_cast<std::ptrdiff_t>(depth));
      return drive;
    }
  }
  return drive;
}

// Neither the environment nor the current directory changes during a run.
const CurrentDrive& current_drive() {
  static const CurrentDrive drive = find_current_drive();
  return drive;
}

// Trailing periods and blanks of the last component are not part of the
// name, nor is one trailing period of any other component, as in Win32
// path normalisation.
void trim_components(std::vector<std::string>& components, bool ends_in_separator) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::string& part = components[i];
    if (part == "..") continue;
    if (i + 1 == components.size() && !ends_in_separator) {
      while (!part.empty() && (part.back() == ' ' || part.back() == '.')) part.pop_back();
    } else if (part.size() > 1 && part.back() == '.' && part[part.size() - 2] != '.') {
      part.pop_back();
    }
  }
  components.erase(std::remove(components.begin(), components.end(), std::string()),
                   components.end());
}

// Maps a drive-letter path to a host path; nullopt when it names nothing
// that can exist here (an unmapped drive, a network name).
std::optional<std::string> map_path(std::string_view path) {
  const CurrentDrive& current = current_drive();
  // X:name is relative to the drive's current directory: the process's own
  // on the current drive, the root on any other.
  const bool on_current_drive = has_drive_prefix(path) && current.letter != 0 &&
                                ascii_lower(path[0]) == current.letter &&
                                (path.size() == 2 || !is_separator(path[2]));
  ParsedPath parsed = parse_path(on_current_drive ? path.substr(2) : path);
  trim_components(parsed.components, !path.empty() && is_separator(path.back()));
  std::string result;
  std::vector<std::string> components;
  switch (parsed.base) {
    case PathBase::network:
      return std::nullopt;
    case PathBase::drive: {
      auto root = drive_root(parsed.drive);
      if (!root) return std::nullopt;
      result = *root;
      break;
    }
    case PathBase::current_drive:
      result = current.root;
      break;
    case PathBase::relative:
      if (!current.known) {
        result = ".";
        break;
      }
      // Resolved by name from the drive's root, so that .. stops there.
      result = current.root;
      components = current.components;
      for (std::string& part : parsed.components) {
        if (part != "..") {
          components.push_back(std::move(part));
        } else if (!components.empty()) {
          components.pop_back();
        }
      }
      parsed.components = std::move(components);
      break;
  }
  for (const std::string& component : parsed.components) {
    result = component == ".." ? join(result, component) : find_component(result, component);
  }
  return result;
}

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

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates a new file next to the target that no other process is using.
int create_temporary(const std::string& directory, std::string& name) {
  std::random_device seed;
  std::mt19937 generator(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(generator()));
    name = join(directory, std::string(".tolvctl-") + suffix + ".tmp");
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

class PosixHost final : public Host {
 public:
  PosixHost() = default;
  PosixHost(const PosixHost&) = delete;
  PosixHost& operator=(const PosixHost&) = delete;
  ~PosixHost() override { flush_console(); }

  // Text is held back and written in large pieces, so that thousands of
  // warnings do not cost a system call each. The other stream's text goes
  // out first, so that both keep their order on a shared console.
  void write_console(Stream stream, std::string_view bytes) override {
    if (stream != pending_stream_) {
      flush_console();
      pending_stream_ = stream;
    }
    pending_.append(bytes);
    if (pending_.size() >= kConsoleChunk) flush_console();
  }

  std::optional<std::string> environment(std::string_view name) const override {
    return lookup_environment(name);
  }

  OpenedInput open_input(const std::string& path) override {
    const auto mapped = map_path(path);
    if (!mapped) return {nullptr, Failure::not_found};
    // Non-blocking only for the open itself: a FIFO would otherwise wait for
    // a writer for ever. Only regular files are configuration files; a FIFO
    // or a device such as /dev/zero could be read without end.
    const int fd = ::open(mapped->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {nullptr, errno_failure(errno)};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      const Failure failure = errno_failure(errno);
      ::close(fd);
      return {nullptr, failure};
    }
    if (!S_ISREG(info.st_mode)) {
      ::close(fd);
      return {nullptr, Failure::not_regular};
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const Failure failure = errno_failure(errno);
      ::close(fd);
      return {nullptr, failure};
    }
    const FileIdentity identity{static_cast<std::uint64_t>(info.st_dev),
                                static_cast<std::uint64_t>(info.st_ino)};
    return {std::make_unique<PosixInputFile>(fd, identity), Failure::none};
  }

  std::optional<std::string> host_path(const std::string& path) const override {
    return map_path(path);
  }

  bool entry_exists(const std::string& path) const override {
    const auto mapped = map_path(path);
    return mapped && host_entry_exists(*mapped);
  }

  bool is_directory(const std::string& path) const override {
    // A large configuration names the same few directories again and again,
    // and a lookup that ignores case reads whole directories; nothing in a
    // run creates or removes one.
    const auto known = directory_answers_.find(path);
    if (known != directory_answers_.end()) return known->second;
    const auto mapped = map_path(path);
    struct stat info {};
    const bool answer = mapped && ::stat(mapped->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    // Bounded, so that a generated file of distinct names cannot grow it.
    if (directory_answers_.size() >= kMaxDirectoryAnswers) directory_answers_.clear();
    directory_answers_.emplace(path, answer);
    return answer;
  }

  bool drive_exists(char letter) const override { return drive_root(letter).has_value(); }

  WriteOutcome replace_file(const std::string& path, const unsigned char* data,
                            std::size_t size) override {
    const auto target = map_path(path);
    if (!target) return {WriteStage::open_failed, Failure::not_found, {}};
    std::string temporary;
    const int fd = create_temporary(directory_of(*target), temporary);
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
    if (::stat(target->c_str(), &info) == 0 &&
        (S_ISDIR(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
      ::unlink(temporary.c_str());
      return {WriteStage::open_failed,
              S_ISDIR(info.st_mode) ? Failure::is_directory : Failure::read_only,
              {}};
    }
    if (::rename(temporary.c_str(), target->c_str()) != 0) {
      const Failure rename_failure = errno_failure(errno);
      ::unlink(temporary.c_str());
      return {WriteStage::open_failed, rename_failure, {}};
    }
    return {};
  }

  [[noreturn]] void exit_process(int status) override {
    flush_console();
    std::exit(status);
  }

 private:
  static constexpr std::size_t kConsoleChunk = std::size_t{16} * 1024;
  static constexpr std::size_t kMaxDirectoryAnswers = 256;

  void flush_console() {
    const int fd = pending_stream_ == Stream::out ? STDOUT_FILENO : STDERR_FILENO;
    // A console that cannot take the text must not stop the conversion.
    (void)write_all(fd, reinterpret_cast<const unsigned char*>(pending_.data()), pending_.size());
    pending_.clear();
  }

  Stream pending_stream_ = Stream::err;
  std::string pending_;
  mutable std::map<std::string, bool> directory_answers_;
};

}  // namespace

Host& system_host() {
  static PosixHost host;
  return host;
}

}  // namespace tolv::platform
