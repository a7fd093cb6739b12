// Which console writes go through WriteConsoleW, by the kind of handle, on
// the real system (Wine on the Windows leg).
#include "platform/win32/console.h"

#include <gtest/gtest.h>

namespace tolv::platform::win32 {
namespace {

// Closes its handle at the end of the scope, also when a failed ASSERT returns early. Both values
// that stand for no handle are passed over.
struct Handle {
  HANDLE value = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (value != INVALID_HANDLE_VALUE && value != nullptr) ::CloseHandle(value);
  }
};

TEST(Win32Console, RedirectedStreamsGetTheBytes) {
  Handle read_end;
  Handle pipe;
  ASSERT_TRUE(::CreatePipe(&read_end.value, &pipe.value, nullptr, 0));
  wchar_t directory[MAX_PATH] = {};
  wchar_t name[MAX_PATH] = {};
  ASSERT_NE(::GetTempPathW(MAX_PATH, directory), 0u);
  // With 0 as its number, GetTempFileNameW picks an unused name and creates the file, so
  // CREATE_ALWAYS below opens an existing one. FILE_FLAG_DELETE_ON_CLOSE removes it when the
  // Handle closes.
  ASSERT_NE(::GetTempFileNameW(directory, L"tvc", 0, name), 0u);
  Handle file;
  file.value = ::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  Handle nul;
  // NUL has the same file type as a console, FILE_TYPE_CHAR, so a test of the file type alone
  // would take it for one.
  nul.value = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const struct {
    const char* what;
    HANDLE handle;
  } cases[] = {
      {"pipe", pipe.value},
      {"file", file.value},
      {"NUL, a character device that is no console", nul.value},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.handle, INVALID_HANDLE_VALUE) << c.what;
    EXPECT_EQ(console_kind(c.handle), ConsoleKind::bytes) << c.what;
    EXPECT_TRUE(write_console_text(c.handle, console_kind(c.handle), "Caf\xe9\r\n")) << c.what;
  }
  char got[16] = {};
  DWORD count = 0;
  // Only the pipe is read back. The six bytes fit its buffer, so one thread can write first and
  // read later, and 0xE9 must arrive as that one byte.
  ASSERT_TRUE(::ReadFile(read_end.value, got, sizeof got, &count, nullptr));
  EXPECT_EQ(std::string(got, count), "Caf\xe9\r\n");
}

TEST(Win32Console, AConsoleGetsTheCharacters) {
  // The test run has no console of its own; one is made for the test when
  // the system can.
  (void)::AllocConsole();
  Handle console;
  // CONOUT$ names the console's screen buffer even when standard output is redirected.
  // GetConsoleMode needs the read access as well.
  console.value =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD mode = 0;
  if (console.value == INVALID_HANDLE_VALUE || !::GetConsoleMode(console.value, &mode)) {
    GTEST_SKIP() << "no console here to write to";
  }
  EXPECT_EQ(console_kind(console.value), ConsoleKind::console);
  // Success of the call is all that is checked; the screen is not read back.
  EXPECT_TRUE(write_console_text(console.value, ConsoleKind::console, "Caf\xe9\r\n"));
}

TEST(Win32Console, CharactersAreThoseOfTheAnsiCodePage) {
  // In code page 1252 the bytes 0xE9 and 0xE4 are U+00E9 and U+00E4; other code pages may give
  // other characters.
  if (::GetACP() != 1252) GTEST_SKIP() << "the cases are bytes of code page 1252";
  EXPECT_EQ(console_characters("T:\\Caf\xe9\\M\xe4il"), L"T:\\Caf\u00e9\\M\u00e4il");
  EXPECT_EQ(console_characters(""), L"");
}

}  // namespace
}  // namespace tolv::platform::win32
