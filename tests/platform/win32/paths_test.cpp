// The Win32 layer's names and error codes, run on the real system (Wine on
// the Windows leg).
#include "platform/win32/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/failure.h"

namespace tolv::platform::win32 {
namespace {

// The current directory with a backslash at its end, ready to have a name appended. The call
// returns the length without the terminating null, and resize cuts the buffer to it. A drive's
// root, such as C:\, already ends in a backslash and must not get a second one.
std::wstring current_directory() {
  std::wstring directory(32768, L'\0');
  directory.resize(::GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), &directory[0]));
  if (directory.back() != L'\\') directory += L'\\';
  return directory;
}

TEST(Win32WideName, FormsForTheWideCalls) {
  const std::wstring here = current_directory();
  // 200 + 1 + 200 + 1 + 5 = 407 characters: the whole is past 260 while each part stays below the
  // 255 that file systems commonly allow for one name.
  const std::string long_name = std::string(200, 'a') + "\\" + std::string(200, 'b') + "\\x.inc";
  const struct {
    const char* what;
    std::string path;
    std::wstring wide;
  } cases[] = {
      {"drive path", "M:\\Mail\\Tolvane.Cfg", L"\\\\?\\M:\\Mail\\Tolvane.Cfg"},
      {"slashes become backslashes", "M:/Mail/x.inc", L"\\\\?\\M:\\Mail\\x.inc"},
      {"dot and dot-dot resolved", "M:\\a\\.\\b\\..\\x.inc", L"\\\\?\\M:\\a\\x.inc"},
      {"trailing periods and blanks of the last part", "M:\\x.inc. .", L"\\\\?\\M:\\x.inc"},
      {"relative to the current directory", "x.inc", L"\\\\?\\" + here + L"x.inc"},
      {"past 260 characters", long_name,
       L"\\\\?\\" + here + std::wstring(200, L'a') + L"\\" + std::wstring(200, L'b') + L"\\x.inc"},
      {"network name", "\\\\server\\share\\x.inc", L"\\\\?\\UNC\\server\\share\\x.inc"},
      {"device", "CON", L"\\\\.\\CON"},
      {"drive path in the device namespace", "\\\\.\\M:\\a\\..\\x.inc. ", L"\\\\?\\M:\\x.inc"},
      {"device with an extension", "M:\\Mail\\nul.txt", L"\\\\.\\nul"},
  };
  // The failure is checked beside the text, so a name that comes out right but is marked as failed
  // does not pass.
  for (const auto& c : cases) {
    const WideName name = wide_name(c.path);
    EXPECT_EQ(name.failure, Failure::none) << c.what;
    EXPECT_EQ(name.wide, c.wide) << c.what;
  }
}

// An empty name counts as not found rather than as the current directory. The other name, with its
// 40000 letters, is beyond the roughly 32767 characters Windows can take even in the long form.
TEST(Win32WideName, NamesThatCannotBeFormed) {
  EXPECT_EQ(wide_name("").failure, Failure::not_found);
  EXPECT_EQ(wide_name("M:\\" + std::string(40000, 'a')).failure, Failure::path_too_long);
}

// The network form needs more than its prefix cut off: \\?\UNC\server becomes \\server again. A
// name in the device namespace has no long form to drop and stays as it is.
TEST(Win32WideName, DisplayNameDropsTheLongForm) {
  EXPECT_EQ(display_name(L"\\\\?\\M:\\Mail\\x.tmp"), "M:\\Mail\\x.tmp");
  EXPECT_EQ(display_name(L"\\\\?\\UNC\\server\\share\\x.tmp"), "\\\\server\\share\\x.tmp");
  EXPECT_EQ(display_name(L"\\\\.\\CON"), "\\\\.\\CON");
}

TEST(Win32Errors, ReasonsInTheProgramsTerms) {
  const struct {
    DWORD error;
    Failure failure;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, Failure::not_found},
      {ERROR_PATH_NOT_FOUND, Failure::not_found},
      {ERROR_INVALID_NAME, Failure::not_found},
      {ERROR_NOT_READY, Failure::not_found},
      {ERROR_SHARING_VIOLATION, Failure::in_use},
      {ERROR_LOCK_VIOLATION, Failure::in_use},
      {ERROR_ACCESS_DENIED, Failure::permission_denied},
      {ERROR_WRITE_PROTECT, Failure::read_only},
      {ERROR_DISK_FULL, Failure::disk_full},
      {ERROR_HANDLE_DISK_FULL, Failure::disk_full},
      {ERROR_FILENAME_EXCED_RANGE, Failure::path_too_long},
      {ERROR_GEN_FAILURE, Failure::other},
  };
  for (const auto& c : cases) EXPECT_EQ(error_failure(c.error), c.failure) << c.error;
}

// Only the two device faults are called write errors here. A full disk, a denied access and a
// general failure keep the reasons that error_failure gives them.
TEST(Win32Errors, AFaultWhileWritingIsAWriteError) {
  const struct {
    DWORD error;
    Failure failure;
  } cases[] = {
      {ERROR_WRITE_FAULT, Failure::write_error}, {ERROR_IO_DEVICE, Failure::write_error},
      {ERROR_DISK_FULL, Failure::disk_full},     {ERROR_ACCESS_DENIED, Failure::permission_denied},
      {ERROR_GEN_FAILURE, Failure::other},
  };
  for (const auto& c : cases) EXPECT_EQ(error_write_failure(c.error), c.failure) << c.error;
}

TEST(Win32Retries, OnlyWhileTheErrorPassesAndWithinTheBudget) {
  const struct {
    const char* what;
    DWORD error;      // what every attempt fails with
    // The count is raised before it is compared, so it is at least 1 and a 0 here never matches.
    int succeeds_at;  // the attempt that succeeds, 0 for none
    int attempts;     // expected number of attempts
    DWORD result;
  } cases[] = {
      {"success at once", ERROR_SHARING_VIOLATION, 1, 1, 0},
      {"held for a moment", ERROR_SHARING_VIOLATION, 3, 3, 0},
      {"an error that waiting cannot mend", ERROR_FILE_NOT_FOUND, 0, 1, ERROR_FILE_NOT_FOUND},
      // 10 + 20 + 40 + 80 ms waited reach a budget of 100 ms: five attempts.
      {"held for good", ERROR_SHARING_VIOLATION, 0, 5, ERROR_SHARING_VIOLATION},
  };
  for (const auto& c : cases) {
    int attempts = 0;
    // An attempt reports success as 0, and the predicate decides whether an error is worth waiting
    // for. Held for a moment: attempts 1 and 2 fail, the waits of 10 and 20 ms stay within 100,
    // and attempt 3 returns 0. A file not found is no sharing error, so it comes back after one
    // attempt.
    const DWORD result = with_retries(100, is_sharing_error, [&]() -> DWORD {
      ++attempts;
      return attempts == c.succeeds_at ? 0 : c.error;
    });
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(attempts, c.attempts) << c.what;
  }
}

}  // namespace
}  // namespace tolv::platform::win32
