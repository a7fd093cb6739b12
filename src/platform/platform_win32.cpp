// Win32 host: the ANSI file calls take the drive-letter paths as they are,
// but for slashes, which become backslashes.
// Console and file bytes go through WriteFile so that every count is checked
// and nothing is buffered or translated behind our back.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/path_syntax.h"
#include "platform/platform.h"

namespace tolv::platform {
namespace {

Failure error_failure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
      return Failure::not_found;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Failure::in_use;
    case ERROR_ACCESS_DENIED:
      return Failure::permission_denied;
    case ERROR_WRITE_PROTECT:
      return Failure::read_only;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Failure::disk_full;
    case ERROR_FILENAME_EXCED_RANGE:
      return Failure::path_too_long;
    default:
      return Failure::other;
  }
}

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

// Windows takes both separators alike; Wine reads a name that starts with a
// slash as a host path when one exists, which Windows never does.
std::string with_backslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

DWORD attributes_of(const std::string& path) {
  return ::GetFileAttributesA(with_backslashes(path).c_str());
}

bool write_all(HANDLE handle, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    DWORD put = 0;
    if (!::WriteFile(handle, data, chunk, &put, nullptr) || put == 0) return false;
    data += put;
    size -= put;
  }
  return true;
}

std::optional<std::string> full_path(const std::string& path) {
  const std::string name = with_backslashes(path);
  std::string result(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameA(name.c_str(), static_cast<DWORD>(result.size()), &result[0], nullptr);
    if (length == 0) return std::nullopt;
    if (length < result.size()) {
      result.resize(length);
      return result;
    }
    result.resize(length);  // the size needed, terminator included
  }
}

std::string directory_of(const std::string& full) {
  const std::size_t slash = full.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}

std::string hex(std::uint32_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string text(8, '0');
  for (std::size_t i = 8; i-- > 0; value >>= 4) text[i] = digits[value & 0xfu];
  return text;
}

// Creates a new file next to the target that no other process is using.
HANDLE create_temporary(const std::string& directory, std::string& name) {
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  std::uint32_t state = static_cast<std::uint32_t>(counter.QuadPart) ^
                        (static_cast<std::uint32_t>(::GetCurrentProcessId()) << 16);
  for (int attempt = 0; attempt < 100; ++attempt) {
    state = state * 1664525u + 1013904223u;
    name = directory + ".tolvctl-" + hex(state) + ".tmp";
    const HANDLE handle = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

class Win32InputFile final : public InputFile {
 public:
  Win32InputFile(HANDLE handle, FileIdentity identity) : handle_(handle), identity_(identity) {}
  ~Win32InputFile() override { ::CloseHandle(handle_); }
  Win32InputFile(const Win32InputFile&) = delete;
  Win32InputFile& operator=(const Win32InputFile&) = delete;

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, chunk, &got, nullptr)) return -1;
    return static_cast<std::ptrdiff_t>(got);
  }
  FileIdentity identity() const override { return identity_; }

 private:
  HANDLE handle_;
  FileIdentity identity_;
};

class Win32Host final : public Host {
 public:
  Win32Host() {
    // Nothing goes through the C runtime's streams, but should anything
    // ever do, it must not translate line ends a second time.
    (void)::_setmode(::_fileno(stdout), _O_BINARY);
    (void)::_setmode(::_fileno(stderr), _O_BINARY);
  }

  void write_console(Stream stream, std::string_view bytes) override {
    const HANDLE handle =
        ::GetStdHandle(stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    // A console that cannot take the text must not stop the conversion.
    (void)write_all(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }

  std::optional<std::string> environment(std::string_view name) const override {
    return lookup_environment(name);
  }

  OpenedInput open_input(const std::string& path) override {
    const HANDLE handle = ::CreateFileA(with_backslashes(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {nullptr, error_failure(::GetLastError())};
    // Only files on a disk are configuration files: a device such as CON
    // could be read without end.
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      ::CloseHandle(handle);
      return {nullptr, Failure::not_regular};
    }
    const FileIdentity identity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return {std::make_unique<Win32InputFile>(handle, identity), Failure::none};
  }

  std::optional<std::string> host_path(const std::string& path) const override {
    return full_path(path);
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
    const auto target = full_path(path);
    if (!target) return {WriteStage::open_failed, Failure::not_found, {}};
    std::string temporary;
    const HANDLE handle = create_temporary(directory_of(*target), temporary);
    if (handle == INVALID_HANDLE_VALUE) {
      return {WriteStage::open_failed, error_failure(::GetLastError()), {}};
    }
    bool written = write_all(handle, data, size) && ::FlushFileBuffers(handle);
    Failure failure = written ? Failure::none : error_failure(::GetLastError());
    if (!::CloseHandle(handle) && written) {
      written = false;
      failure = error_failure(::GetLastError());
    }
    if (!written) {
      ::DeleteFileA(temporary.c_str());
      return {WriteStage::write_failed, failure, {}};
    }
    // Windows refuses to replace a directory or a read-only file; Wine
    // replaces a read-only file, so both are checked here.
    const DWORD attributes = attributes_of(*target);
    const bool replaceable =
        attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
    if (!replaceable) {
      ::DeleteFileA(temporary.c_str());
      return {
          WriteStage::open_failed,
          (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Failure::is_directory : Failure::read_only,
          {}};
    }
    if (!::MoveFileExA(temporary.c_str(), target->c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      const Failure move_failure = error_failure(::GetLastError());
      ::DeleteFileA(temporary.c_str());
      return {WriteStage::open_failed, move_failure, {}};
    }
    return {};
  }

  [[noreturn]] void exit_process(int status) override {
    // Every write went straight to its handle, so nothing is left to flush.
    ::ExitProcess(static_cast<UINT>(status));
  }
};

}  // namespace

Host& system_host() {
  static Win32Host host;
  return host;
}

}  // namespace tolv::platform
