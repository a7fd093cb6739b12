// Win32 host: drive-letter paths go to the wide file calls in the \\?\ form
// (paths.cpp), outputs are replaced through a temporary file (replace.cpp).
// Console and file bytes go through WriteFile so that every count is checked
// and nothing is buffered or translated behind our back.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "platform/cache_budget.h"
#include "platform/path_syntax.h"
#include "platform/relative_name.h"
#include "platform/system_host.h"
#include "platform/win32/code_page.h"
#include "platform/win32/console.h"
#include "platform/win32/failure.h"
#include "platform/win32/paths.h"
#include "platform/win32/replace.h"

namespace tolv::platform::win32 {
namespace {

using win32::error_failure;
using win32::wide_name;

// Another program may hold a configuration file for a moment.
constexpr DWORD kInputBudgetMs = 1000;

std::optional<std::string> lookup_environment(std::string_view name) {
  // Scanned by hand: GetEnvironmentVariableA cannot tell an empty value from
  // a missing one, and its case folding is not limited to ASCII.
  char* block = ::GetEnvironmentStringsA();
  if (block == nullptr) return std::nullopt;
  std::optional<std::string> found;
  for (const char* entry = block; *entry != '\0';) {
    const std::string_view text(entry);
    // Skip the first character so that the hidden "=C:=C:\dir" entries
    // keep their own name.
    const std::size_t equals = text.find('=', 1);
    if (equals != std::string_view::npos &&
        equal_ignoring_ascii_case(text.substr(0, equals), name)) {
      found = std::string(text.substr(equals + 1));
      break;
    }
    entry += text.size() + 1;
  }
  ::FreeEnvironmentStringsA(block);
  return found;
}

DWORD read_attributes(const std::string& path) {
  const win32::WideName name = wide_name(path);
  if (name.failure != Failure::none) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(name.wide.c_str());
}

// The file index of an open file, as the NT call gives it: under Wine the
// volume serial that GetFileInformationByHandle also asks for costs half a
// millisecond a file, the index nothing.
std::optional<std::uint64_t> file_index(HANDLE handle) {
  struct IoStatus {
    void* status_or_pointer;
    ULONG_PTR information;
  };
  using QueryInformation = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);
  constexpr int kFileInternalInformation = 6;
  static const auto query = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr ? nullptr
                            : reinterpret_cast<QueryInformation>(reinterpret_cast<void*>(
                                  ::GetProcAddress(ntdll, "NtQueryInformationFile")));
  }();
  LARGE_INTEGER index{};
  IoStatus status{};
  if (query == nullptr ||
      query(handle, &status, &index, sizeof index, kFileInternalInformation) < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(index.QuadPart);
}

class Win32InputFile final : public InputFile {
 public:
  explicit Win32InputFile(HANDLE handle) : handle_(handle) {}
  ~Win32InputFile() override { ::CloseHandle(handle_); }
  Win32InputFile(const Win32InputFile&) = delete;
  Win32InputFile& operator=(const Win32InputFile&) = delete;

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    // A range locked by another program can be read once it lets go.
    const DWORD error = win32::with_retries(kInputBudgetMs, win32::is_sharing_error, [&]() {
      return ::ReadFile(handle_, buffer, chunk, &got, nullptr) ? DWORD{0} : ::GetLastError();
    });
    if (error != 0) return -1;
    return static_cast<std::ptrdiff_t>(got);
  }
  // Asked for only where an index matches, so once a loop at most.
  FileIdentity identity() const override {
    if (!identity_) {
      BY_HANDLE_FILE_INFORMATION info{};
      identity_ = ::GetFileInformationByHandle(handle_, &info)
                      ? FileIdentity{info.dwVolumeSerialNumber,
                                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                                         info.nFileIndexLow}
                      : FileIdentity{0, reinterpret_cast<std::uintptr_t>(handle_)};
    }
    return *identity_;
  }

  std::uint64_t index() const override {
    if (!index_) index_ = file_index(handle_);
    return index_ ? *index_ : identity().index;
  }

 private:
  HANDLE handle_;
  mutable std::optional<FileIdentity> identity_;
  mutable std::optional<std::uint64_t> index_;
};

class Win32Host final : public SystemHost {
 public:
  Win32Host() {
    // A drive letter of an empty removable drive must not put up a "No
    // disk" box and stall a batch job: the call fails instead.
    ::SetErrorMode(SEM_FAILCRITICALERRORS);
    win32::remove_temporary_on_console_events();
    // Nothing goes through the C runtime's streams, but should anything
    // ever do, it must not translate line ends a second time.
    (void)::_setmode(::_fileno(stdout), _O_BINARY);
    (void)::_setmode(::_fileno(stderr), _O_BINARY);
    for (const Stream stream : {Stream::out, Stream::err}) {
      const HANDLE handle = standard_handle(stream);
      if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        console_kinds_[static_cast<int>(stream)] = win32::console_kind(handle);
      }
    }
    pending_.reserve(kConsoleChunk);
  }
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;
  ~Win32Host() override { flush_console(); }

  // Standard output is held back and written in large pieces, as the POSIX
  // host does: under Wine each write costs more than a microsecond, 99,000
  // warnings a tenth of a second. Standard error carries the banner and goes
  // out at once, after what was held back; error stops go out when the
  // process ends just after them. Printing allocates nothing.
  void write_console(Stream stream, std::string_view bytes) override {
    if (stream != Stream::out) {
      flush_console();
      write_console_now(stream, bytes);
      return;
    }
    if (pending_.size() + bytes.size() > pending_.capacity()) flush_console();
    if (bytes.size() > pending_.capacity()) {
      write_console_now(stream, bytes);
    } else {
      pending_.append(bytes);
    }
  }

  Failure console_failure(Stream stream) override {
    flush_console();
    return console_failures_[stream == Stream::out ? 0 : 1];
  }

  std::optional<std::string> environment(std::string_view name) const override {
    return lookup_environment(name);
  }

  const CodePage& ansi_code_page() const override { return code_page_; }

  bool environment_shown(std::string_view name) const override {
    const std::optional<std::wstring> value = win32::wide_environment(name);
    return !value || win32::shows_exactly(*value);
  }

  bool current_directory_shown() const override {
    return win32::shows_exactly(win32::wide_current_directory());
  }

  OpenedInput open_input(const std::string& path) override {
    const win32::WideName name = wide_name(path);
    if (name.failure != Failure::none) return {nullptr, name.failure};
    // A device such as CON is no configuration file and could be read
    // without end; Windows names the reserved names so.
    if (win32::is_device_form(name.wide)) return {nullptr, Failure::not_regular};
    // Shared in every way, so that only a program that shares nothing
    // keeps the file from us; that one may let go within a second.
    HANDLE handle = INVALID_HANDLE_VALUE;
    const DWORD error = win32::with_retries(kInputBudgetMs, win32::is_sharing_error, [&]() {
      handle = ::CreateFileW(name.wide.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      return handle != INVALID_HANDLE_VALUE ? DWORD{0} : ::GetLastError();
    });
    if (handle == INVALID_HANDLE_VALUE) {
      // A directory cannot be opened as a file, and says so as access denied.
      const DWORD attributes = ::GetFileAttributesW(name.wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {nullptr, Failure::not_regular};
      }
      return {nullptr, error_failure(error)};
    }
    // Only files on a disk are configuration files; a directory cannot be
    // opened without FILE_FLAG_BACKUP_SEMANTICS.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
      ::CloseHandle(handle);
      return {nullptr, Failure::not_regular};
    }
    return {std::make_unique<Win32InputFile>(handle), Failure::none};
  }

  // The program's names are already the host's own.
  OpenedInput open_host_file(const std::string& host_name) override {
    return open_input(host_name);
  }

  std::optional<std::string> host_path(const std::string& path) const override {
    const win32::WideName name = wide_name(path);
    if (name.failure != Failure::none) return std::nullopt;
    // A name the code page cannot show would be shown as another one (the
    // current directory's Ω as O).
    if (!win32::shows_exactly(name.wide)) return std::nullopt;
    std::string shown = win32::display_name(name.wide);
    // A drive that does not exist holds nothing on this host either.
    if (has_drive_prefix(shown) && !drive_exists(shown[0])) return std::nullopt;
    return shown;
  }

  bool entry_exists(const std::string& path) const override {
    return attributes_of(path) != INVALID_FILE_ATTRIBUTES;
  }

  bool is_directory(const std::string& path) const override {
    const DWORD attributes = attributes_of(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  bool drive_exists(char letter) const override {
    if (!is_ascii_letter(letter)) return false;
    std::string root = "?:\\";
    root[0] = ascii_upper(letter);
    return is_directory(root);
  }

  WriteOutcome replace_file(const std::string& path, const unsigned char* data,
                            std::size_t size) override {
    // What was printed before the write shows even when the write is held
    // up by another program.
    flush_console();
    // What the run writes changes what exists.
    attributes_.forget_all();
    return win32::replace_file(path, data, size);
  }

  Failure replace_refusal(const std::string& path) const override {
    return win32::replace_refusal(path);
  }

  std::string editor_path(const std::string& host_path) const override {
    // The process never changes its directory, so it is asked once.
    if (!current_directory_) current_directory_ = this->host_path(".").value_or(std::string());
    return relative_below(*current_directory_, host_path, PathRules{'\\', true});
  }

  [[noreturn]] void exit_process(int status) override {
    flush_console();
    ::ExitProcess(static_cast<UINT>(status));
  }

 private:
  static constexpr std::size_t kConsoleChunk = std::size_t{16} * 1024;

  // A console that cannot take the text must not stop the conversion; the
  // first failure is kept for whoever asks.
  void write_console_now(Stream stream, std::string_view bytes) {
    if (bytes.empty()) return;
    const HANDLE handle = standard_handle(stream);
    Failure& failure = console_failures_[stream == Stream::out ? 0 : 1];
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
      if (failure == Failure::none) failure = Failure::other;
      return;
    }
    if (win32::write_console_text(handle, console_kinds_[static_cast<int>(stream)], bytes)) return;
    if (failure == Failure::none) failure = win32::error_failure(::GetLastError());
  }

  void flush_console() {
    write_console_now(Stream::out, pending_);
    pending_.clear();
  }

  std::string pending_;
  Failure console_failures_[2] = {Failure::none, Failure::none};
  static HANDLE standard_handle(Stream stream) {
    return ::GetStdHandle(stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  }

  // A directory's existence is kept within the run: under Wine each test
  // of the disk costs tens of microseconds, a million directory lines
  // seconds.
  DWORD attributes_of(const std::string& path) const {
    if (const DWORD* kept = attributes_.find(path)) return *kept;
    const DWORD attributes = read_attributes(path);
    (void)attributes_.keep(path, attributes);
    return attributes;
  }

  CodePage code_page_ = win32::ansi_code_page();
  win32::ConsoleKind console_kinds_[2] = {win32::ConsoleKind::bytes, win32::ConsoleKind::bytes};
  mutable CacheBudget budget_;
  mutable BoundedCache<DWORD> attributes_{budget_};
  mutable std::optional<std::string> current_directory_;
};

}  // namespace
}  // namespace tolv::platform::win32

namespace tolv::platform {

SystemHost& system_host() {
  static win32::Win32Host host;
  return host;
}

}  // namespace tolv::platform
