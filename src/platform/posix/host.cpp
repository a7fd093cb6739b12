// POSIX host: drive-letter paths are mapped the way Wine maps them
// (drive_map.h); console text is held back and written in large pieces. The
// environment is held as the NAME=value strings that environ holds.
#include "platform/posix/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/cache_budget.h"
#include "platform/path_syntax.h"
#include "platform/posix/drive_map.h"
#include "platform/posix/failure.h"
#include "platform/posix/paths.h"
#include "platform/posix/replace.h"
#include "platform/posix/signals.h"
#include "platform/relative_name.h"

extern char** environ;

namespace tolv::platform::posix {
namespace {

template <typename Match>
std::optional<std::string> find_first(const EnvironmentBlock& block, Match matches) {
  for (const std::string& entry : block) {
    const std::string_view text(entry);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    if (matches(text.substr(0, equals))) return std::string(text.substr(equals + 1));
  }
  return std::nullopt;
}

// A copy of the process's environment.
EnvironmentBlock process_environment() {
  EnvironmentBlock block;
  if (environ == nullptr) return block;
  for (char** entry = environ; *entry != nullptr; ++entry) block.emplace_back(*entry);
  return block;
}

// The first variable called `name` ignoring ASCII case, as the drive-letter
// platform looks its variables up; an empty value is present.
std::optional<std::string> find_variable_ignoring_case(const EnvironmentBlock& block,
                                                       std::string_view name) {
  return find_first(block,
                    [name](std::string_view key) { return equal_ignoring_ascii_case(key, name); });
}

// The first variable called exactly `name`, as the host itself reads it.
std::optional<std::string> find_variable(const EnvironmentBlock& block, std::string_view name) {
  return find_first(block, [name](std::string_view key) { return key == name; });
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

OpenedInput close_failing(int fd, Failure failure) {
  ::close(fd);
  return {nullptr, failure};
}

// Opens a regular host file for reading, or says why it cannot.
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

// Read by their exact names, as Wine reads them; only the program's own
// variable is looked up ignoring case.
struct WinePrefix {
  std::string directory;  // empty when neither variable gives one
  std::string variable;
};

WinePrefix wine_prefix(const EnvironmentBlock& environment) {
  if (auto prefix = find_variable(environment, "WINEPREFIX"); prefix && !prefix->empty()) {
    return {*prefix, "WINEPREFIX"};
  }
  if (auto home = find_variable(environment, "HOME"); home && !home->empty()) {
    return {*home + "/.wine", "HOME"};
  }
  return {};
}

bool host_entry_exists(const std::string& path) {
  struct stat info {};
  return ::lstat(system_name(path), &info) == 0;
}

// An output name that cannot be a host file is refused before the host is
// asked anything: nothing of it exists, or it names a device.
Failure output_name_refusal(const std::optional<MappedName>& target) {
  if (!target || target->kind == NameKind::impossible) return Failure::not_found;
  if (target->kind == NameKind::device) return Failure::not_regular;
  // Another spelling of it may be there, which a new file would sit beside.
  if (target->unlisted) return Failure::unlisted;
  return Failure::none;
}

class PosixHost final : public SystemHost {
 public:
  PosixHost(EnvironmentBlock environment, std::string current_directory)
      : environment_(std::move(environment)),
        prefix_(wine_prefix(environment_)),
        current_directory_(current_directory),
        drives_(prefix_.directory, std::move(current_directory), cache_budget_),
        directory_answers_(cache_budget_),
        host_paths_(cache_budget_) {
    pending_.reserve(kConsoleChunk);
  }
  PosixHost(const PosixHost&) = delete;
  PosixHost& operator=(const PosixHost&) = delete;
  ~PosixHost() override { flush_console(); }

  // Standard output is held back and written in large pieces, so that
  // thousands of warnings do not cost a system call each; the other stream's
  // text goes out first, so that both keep their order on a shared console.
  // Standard error carries the banner and goes out at once, so that a run
  // that takes long or is killed still shows it. The buffer never grows
  // past the room it was given: printing allocates nothing, which the
  // out-of-memory stop relies on.
  void write_console(Stream stream, std::string_view bytes) override {
    if (stream != pending_stream_ || pending_.size() + bytes.size() > pending_.capacity()) {
      flush_console();
      pending_stream_ = stream;
    }
    if (bytes.size() > pending_.capacity()) {
      write_console_now(stream, bytes);
    } else {
      pending_.append(bytes);
    }
    if (stream == Stream::err) flush_console();
  }

  Failure console_failure(Stream stream) override {
    flush_console();
    return console_failures_[index_of(stream)];
  }

  std::optional<std::string> environment(std::string_view name) const override {
    return find_variable_ignoring_case(environment_, name);
  }

  OpenedInput open_host_file(const std::string& host_name) override {
    return open_host_input(host_name);
  }

  OpenedInput open_input(const std::string& path) override {
    if (is_too_long(path)) return {nullptr, Failure::path_too_long};
    const auto mapped = drives_.map_name(path);
    if (!mapped || mapped->kind == NameKind::impossible) return {nullptr, Failure::not_found};
    if (mapped->kind == NameKind::device) return {nullptr, Failure::not_regular};
    if (mapped->missing) return {nullptr, Failure::not_found};
    // Not passed over as missing: it may be there, spelled another way.
    if (mapped->unlisted) return {nullptr, Failure::unlisted};
    return open_host_input(mapped->path);
  }

  // Shown with the drive link resolved; mapping a name costs a system call
  // for each of its parts, and a report shows the same names many times.
  std::optional<std::string> host_path(const std::string& path) const override {
    if (is_too_long(path)) return std::nullopt;
    if (const auto* known = host_paths_.find(path)) return *known;
    std::optional<std::string> shown = drives_.map_path(path);
    if (shown) shown = drives_.resolve_drive_link(*shown);
    const std::size_t bytes = shown ? shown->capacity() : 0;
    host_paths_.keep(path, shown, bytes);
    return shown;
  }

  bool entry_exists(const std::string& path) const override {
    if (is_too_long(path)) return false;
    // A device is there whatever directory names it, as Windows answers.
    const auto mapped = drives_.map_name(path);
    if (!mapped || mapped->kind == NameKind::impossible) return false;
    if (mapped->kind == NameKind::device) return true;
    return !mapped->missing && host_entry_exists(mapped->path);
  }

  bool is_directory(const std::string& path) const override {
    // A large configuration names the same few directories again and again,
    // and mapping a name can cost a system call for each of its parts;
    // nothing in a run creates or removes a directory.
    last_mapped_.known = false;
    // Never keeps a name too long, so what it keeps is answered first.
    if (const bool* known = directory_answers_.find(path)) return *known;
    if (is_too_long(path)) return false;
    const auto mapped = drives_.map_name(path);
    last_mapped_ = {true, path, mapped && mapped->unlisted};
    struct stat info {};
    const bool answer = mapped && mapped->kind == NameKind::ordinary && !mapped->missing &&
                        ::stat(system_name(mapped->path), &info) == 0 && S_ISDIR(info.st_mode);
    // What the kept listings said is missing is found again as cheaply.
    if (!mapped || !mapped->missing) directory_answers_.keep(path, answer);
    return answer;
  }

  Failure lookup_doubt(const std::string& path) const override {
    // Asked of a directory just found missing: the name is mapped once.
    if (last_mapped_.known && last_mapped_.path == path) {
      return last_mapped_.unlisted ? Failure::unlisted : Failure::none;
    }
    const auto mapped = drives_.map_name(path);
    return mapped && mapped->unlisted ? Failure::unlisted : Failure::none;
  }

  bool drive_exists(char letter) const override { return drives_.drive_root(letter).has_value(); }

  WriteOutcome replace_file(const std::string& path, const unsigned char* data,
                            std::size_t size) override {
    if (is_too_long(path)) return {WriteStage::open_failed, Failure::path_too_long, {}, {}};
    const auto target = drives_.map_name(path);
    if (const Failure refusal = output_name_refusal(target); refusal != Failure::none) {
      return {WriteStage::open_failed, refusal, {}, {}};
    }
    // What was printed before the write shows even when the write is held up
    // or a signal ends the process during it. Error stops print their lines
    // just before exit_process, which writes them out.
    flush_console();
    // The temporary file came and went, and the target may be new.
    WriteOutcome outcome = replace_host_file(target->path, data, size);
    drives_.directory_changed();
    host_paths_.forget_all();
    last_mapped_.known = false;
    return outcome;
  }

  Failure replace_refusal(const std::string& path) const override {
    if (is_too_long(path)) return Failure::path_too_long;
    const auto target = drives_.map_name(path);
    if (const Failure refusal = output_name_refusal(target); refusal != Failure::none) {
      return refusal;
    }
    return host_replace_refusal(target->path);
  }

  std::string editor_path(const std::string& host_path) const override {
    return relative_below(current_directory_, host_path, PathRules{'/', false});
  }

  std::optional<DriveSearch> drive_search() const override {
    return DriveSearch{drives_.dosdevices(), prefix_.variable};
  }

  std::optional<CurrentDrive> current_drive() const override {
    return drives_.current_drive_shown();
  }

  EntryKind entry_kind(const std::string& path) const override {
    const auto mapped = drives_.map_name(path);
    if (!mapped || mapped->kind == NameKind::impossible) return EntryKind::none;
    if (mapped->kind == NameKind::device) return EntryKind::device;
    struct stat info {};
    if (mapped->missing || ::lstat(system_name(mapped->path), &info) != 0) return EntryKind::none;
    if (S_ISLNK(info.st_mode) && ::stat(system_name(mapped->path), &info) != 0) {
      return EntryKind::dangling_link;
    }
    if (S_ISREG(info.st_mode)) return EntryKind::regular_file;
    if (S_ISDIR(info.st_mode)) return EntryKind::directory;
    if (S_ISFIFO(info.st_mode)) return EntryKind::fifo;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return EntryKind::device;
    if (S_ISSOCK(info.st_mode)) return EntryKind::socket;
    return EntryKind::other;
  }

  bool is_host_directory(const std::string& host_name) const override {
    struct stat info {};
    return ::stat(system_name(host_name), &info) == 0 && S_ISDIR(info.st_mode);
  }

  [[noreturn]] void exit_process(int status) override {
    flush_console();
    std::exit(status);
  }

 private:
  static constexpr std::size_t kConsoleChunk = std::size_t{16} * 1024;

  static std::size_t index_of(Stream stream) { return stream == Stream::out ? 0 : 1; }

  // A console that cannot take the text (a closed pipe: EPIPE, since
  // SIGPIPE is ignored) must not stop the conversion; the first failure is
  // kept for whoever asks.
  void write_console_now(Stream stream, std::string_view bytes) {
    const int fd = stream == Stream::out ? STDOUT_FILENO : STDERR_FILENO;
    if (write_all(fd, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return;
    Failure& failure = console_failures_[index_of(stream)];
    if (failure == Failure::none) failure = errno_failure(errno);
  }

  void flush_console() {
    write_console_now(pending_stream_, pending_);
    pending_.clear();
  }

  EnvironmentBlock environment_;
  WinePrefix prefix_;
  std::string current_directory_;
  // Everything the host's caches keep, together: before them, so that it
  // outlives them. The directory answers and the host paths shown share it
  // with the directory listings.
  CacheBudget cache_budget_;
  DriveMap drives_;
  Stream pending_stream_ = Stream::err;
  std::string pending_;
  Failure console_failures_[2] = {Failure::none, Failure::none};
  mutable BoundedCache<bool> directory_answers_;
  mutable BoundedCache<std::optional<std::string>> host_paths_;
  // What is_directory last mapped, for lookup_doubt.
  struct LastMapped {
    bool known = false;
    std::string path;
    bool unlisted = false;
  };
  mutable LastMapped last_mapped_;
};

}  // namespace

std::string host_current_directory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(&buffer[0], buffer.size()) != nullptr) return buffer.c_str();
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::unique_ptr<SystemHost> make_posix_host(EnvironmentBlock environment,
                                            std::string current_directory) {
  return std::make_unique<PosixHost>(std::move(environment), std::move(current_directory));
}

namespace {

PosixHost& make_process_host() {
  prepare_process_signals();
  const std::string current_directory = host_current_directory();
  note_process_directory(current_directory);
  static PosixHost host(process_environment(), current_directory);
  return host;
}

}  // namespace
}  // namespace tolv::platform::posix

namespace tolv::platform {

SystemHost& system_host() {
  static posix::PosixHost& host = posix::make_process_host();
  return host;
}

}  // namespace tolv::platform
