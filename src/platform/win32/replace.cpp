// Replacing an output file on Windows: a temporary file in the target's
// directory, written in full, given what the old file had (its attributes
// and access rights), then renamed over it. Other programs (a mailer that
// holds its parameter file, an indexer that opens every new file) may hold
// either file for a moment, so the rename and the removal are tried again
// for a while before the run gives up.
#include "platform/win32/replace.h"

#include <cstdint>
#include <vector>

#include "platform/win32/failure.h"
#include "platform/win32/paths.h"
#include "platform/win32/permissions.h"

namespace tolv::platform::win32 {
namespace {

constexpr DWORD kRenameBudgetMs = 1500;
constexpr DWORD kRemoveBudgetMs = 1500;
// The attributes a replaced file keeps.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The temporary file that a console event must not leave behind. The lock
// is held only around the steps that create, rename or remove it; the
// handler takes it and never gives it back, so once it has removed the file
// the writer cannot create or rename one before the process ends.
CRITICAL_SECTION temporary_lock;
const wchar_t* temporary_name = nullptr;  // set while the file may exist
volatile LONG guard_installed = 0;

class TemporaryLock {
 public:
  TemporaryLock() { ::EnterCriticalSection(&temporary_lock); }
  ~TemporaryLock() { ::LeaveCriticalSection(&temporary_lock); }
  TemporaryLock(const TemporaryLock&) = delete;
  TemporaryLock& operator=(const TemporaryLock&) = delete;
};

// Runs on a thread of its own and allocates nothing. The process ends here
// with the status of an interrupted program, as the default handler of
// Windows would end it (Wine's ends it with 0, as if it had succeeded).
BOOL WINAPI on_console_event(DWORD event) {
  // A program started by a service hears every user's logoff, which is no
  // reason to stop; an interactive one ends with its session anyway.
  if (event == CTRL_LOGOFF_EVENT) return TRUE;
  ::EnterCriticalSection(&temporary_lock);
  if (temporary_name != nullptr) ::DeleteFileW(temporary_name);
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

std::wstring hex(std::uint32_t value) {
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring text(8, L'0');
  for (std::size_t i = 8; i-- > 0; value >>= 4) text[i] = digits[value & 0xfu];
  return text;
}

// Creates a new file next to the target that no other process is using.
// Others may not open it while it is written, but the console handler may
// remove it while it is open.
HANDLE create_temporary(const std::wstring& directory, std::wstring& name, DWORD& error) {
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  std::uint32_t state = static_cast<std::uint32_t>(counter.QuadPart) ^
                        (static_cast<std::uint32_t>(::GetCurrentProcessId()) << 16);
  error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    state = state * 1664525u + 1013904223u;
    name = directory + L".tolvctl-" + hex(state) + L".tmp";
    const TemporaryLock lock;
    // Its rights are read and set through this handle too (under Wine a
    // file whose rights are being narrowed may for a moment grant nothing).
    const HANDLE handle =
        ::CreateFileW(name.c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC | WRITE_OWNER,
                      FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      temporary_name = name.c_str();
      return handle;
    }
    error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) error = ERROR_FILE_EXISTS;
  }
  return INVALID_HANDLE_VALUE;
}

// What ReplaceFile would keep: hidden, system and not-indexed attributes and
// the access rights (under Wine those are narrowed while the temporary file
// is open). ReplaceFile itself is not used: under Wine it drops the
// attributes and leaves a backup file of its own behind when the old file is
// held open.
void keep_what_the_old_file_had(const std::wstring& target, DWORD old_attributes,
                                const std::wstring& temporary) {
  // Under Wine both were given through the open handle (narrow_under_wine).
  if (running_under_wine()) return;
  if ((old_attributes & kKeptAttributes) != 0) {
    (void)::SetFileAttributesW(temporary.c_str(),
                               (old_attributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE);
  }
  copy_access_rights(target, temporary);
}

// DWORD 0 when the file can be opened with `access`, sharing everything,
// else why not.
DWORD open_probe(const std::wstring& name, DWORD access) {
  const HANDLE probe =
      ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return ::GetLastError();
  ::CloseHandle(probe);
  return 0;
}

DWORD delete_probe(const std::wstring& name) { return open_probe(name, DELETE); }

// A refusal that waiting does not end: a target that may not be written
// whoever holds it (sharing everything, a holder cannot make that access
// denied). Under Wine that is an immutable file, whose rename Wine reports
// as access denied too.
bool refused_for_good(DWORD error, const std::wstring& target) {
  return error == ERROR_ACCESS_DENIED && open_probe(target, GENERIC_WRITE) == ERROR_ACCESS_DENIED;
}

// Which file another program holds, when the rename keeps failing. One that
// cannot be opened for deletion because of its sharing is held; so is a
// target that can, for Windows refuses to replace a file that is open at
// all (shared for deletion or locked) with access denied. Only a file we
// may not delete is a matter of permission.
Failure rename_failure(DWORD error, const std::wstring& target, const std::wstring& temporary,
                       std::string& held_temporary) {
  if (!is_held_error(error) || refused_for_good(error, target)) return error_failure(error);
  const DWORD target_probe = delete_probe(target);
  if (is_sharing_error(target_probe)) return Failure::in_use;
  if (is_sharing_error(delete_probe(temporary))) {
    held_temporary = display_name(temporary);
    return Failure::temporary_in_use;
  }
  if (target_probe == ERROR_ACCESS_DENIED) return Failure::permission_denied;
  return Failure::in_use;
}

// What a replacement finds of the target before anything is created, and
// whether it is refused there. The replacement and the question whether it
// would go ahead both start here, so that they cannot disagree.
struct Replacement {
  WideName target;
  DWORD old_attributes = INVALID_FILE_ATTRIBUTES;
  Failure refusal = Failure::none;
};

Replacement plan_replacement(const std::string& path) {
  Replacement plan{wide_name(path), INVALID_FILE_ATTRIBUTES, Failure::none};
  plan.refusal = plan.target.failure;
  if (plan.refusal != Failure::none) return plan;
  // Windows refuses to replace a directory or a read-only file; Wine
  // replaces a read-only file, so both are checked here.
  plan.old_attributes = ::GetFileAttributesW(plan.target.wide.c_str());
  // Wine's answer for a name that is there but neither a file nor a
  // directory (a FIFO, a device or a socket, or a link to one).
  if (plan.old_attributes == INVALID_FILE_ATTRIBUTES &&
      ::GetLastError() == ERROR_INVALID_PARAMETER) {
    plan.refusal = Failure::not_regular;
  }
  if (plan.old_attributes != INVALID_FILE_ATTRIBUTES) {
    if ((plan.old_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      plan.refusal = Failure::is_directory;
    } else if ((plan.old_attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      plan.refusal = Failure::read_only;
    }
  }
  return plan;
}

// The directory the temporary file is created in, with its final separator.
std::wstring directory_of(const std::wstring& target) {
  const std::size_t slash = target.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
}

WriteOutcome failed(WriteStage stage, Failure failure, const std::wstring& temporary,
                    std::string held_temporary = std::string()) {
  WriteOutcome outcome{stage, failure, {}, std::move(held_temporary)};
  if (!remove_temporary(temporary)) outcome.leftover_temporary = display_name(temporary);
  const TemporaryLock lock;
  temporary_name = nullptr;
  return outcome;
}

}  // namespace

bool write_all(HANDLE handle, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    DWORD put = 0;
    if (!::WriteFile(handle, bytes, chunk, &put, nullptr) || put == 0) return false;
    bytes += put;
    size -= put;
  }
  return true;
}

bool remove_temporary(const std::wstring& name) {
  const DWORD error = with_retries(kRemoveBudgetMs, is_held_error, [&name]() -> DWORD {
    const TemporaryLock lock;
    if (::DeleteFileW(name.c_str())) return 0;
    const DWORD reason = ::GetLastError();
    return reason == ERROR_FILE_NOT_FOUND ? 0 : reason;
  });
  return error == 0;
}

void remove_temporary_on_console_events() {
  if (::InterlockedExchange(&guard_installed, 1) != 0) return;
  ::InitializeCriticalSection(&temporary_lock);
  (void)::SetConsoleCtrlHandler(on_console_event, TRUE);
}

WriteOutcome replace_file(const std::string& path, const unsigned char* data, std::size_t size) {
  const Replacement plan = plan_replacement(path);
  if (plan.refusal != Failure::none) return {WriteStage::open_failed, plan.refusal, {}, {}};
  const WideName& target = plan.target;
  const DWORD old_attributes = plan.old_attributes;
  const std::wstring directory = directory_of(target.wide);

  std::wstring temporary;
  DWORD error = 0;
  const HANDLE handle = create_temporary(directory, temporary, error);
  if (handle == INVALID_HANDLE_VALUE)
    return {WriteStage::open_failed, error_failure(error), {}, {}};
  bool written = write_all(handle, data, size) && ::FlushFileBuffers(handle);
  Failure failure = written ? Failure::none : error_write_failure(::GetLastError());
  if (written && old_attributes != INVALID_FILE_ATTRIBUTES && running_under_wine()) {
    narrow_under_wine(handle, target.wide, old_attributes & kKeptAttributes);
  }
  if (!::CloseHandle(handle) && written) {
    written = false;
    failure = error_write_failure(::GetLastError());
  }
  if (!written) return failed(WriteStage::write_failed, failure, temporary);

  if (old_attributes != INVALID_FILE_ATTRIBUTES) {
    keep_what_the_old_file_had(target.wide, old_attributes, temporary);
  }
  bool for_good = false;
  const auto transient = [&](DWORD reason) {
    for_good = for_good || refused_for_good(reason, target.wide);
    return !for_good && is_held_error(reason);
  };
  error = with_retries(kRenameBudgetMs, transient, [&]() -> DWORD {
    const TemporaryLock lock;
    if (!::MoveFileExW(temporary.c_str(), target.wide.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return ::GetLastError();
    }
    temporary_name = nullptr;
    return 0;
  });
  if (error != 0) {
    std::string held;
    const Failure reason = rename_failure(error, target.wide, temporary, held);
    return failed(WriteStage::open_failed, reason, temporary, std::move(held));
  }
  return {};
}

Failure replace_refusal(const std::string& path) {
  const Replacement plan = plan_replacement(path);
  if (plan.refusal != Failure::none) return plan.refusal;
  // The temporary file needs an existing directory; an unmapped drive has
  // none. Whether its rights let us create a file shows only by trying.
  std::wstring directory = directory_of(plan.target.wide);
  if (directory.empty()) return Failure::none;
  // A drive's root keeps its separator: without it the name is the volume.
  if (directory.size() >= 2 && directory[directory.size() - 2] != L':') directory.pop_back();
  const DWORD attributes = ::GetFileAttributesW(directory.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return error_failure(::GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Failure::none : Failure::not_found;
}

}  // namespace tolv::platform::win32
