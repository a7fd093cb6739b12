#include "platform/win32/console.h"

#include <algorithm>

#include "platform/win32/replace.h"

namespace tolv::platform::win32 {

ConsoleKind console_kind(HANDLE handle) {
  DWORD mode = 0;
  // Only a console handle has a console mode; NUL is a character device too.
  if (::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode)) {
    return ConsoleKind::console;
  }
  return ConsoleKind::bytes;
}

std::wstring console_characters(std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, &text[0], length);
  return text;
}

bool write_console_text(HANDLE handle, ConsoleKind kind, std::string_view bytes) {
  if (kind == ConsoleKind::bytes) return write_all(handle, bytes.data(), bytes.size());
  const std::wstring text = console_characters(bytes);
  // Older consoles take no more than about 64 KiB in one call.
  constexpr std::size_t kChunk = 8192;
  for (std::size_t at = 0; at < text.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min(kChunk, text.size() - at));
    DWORD put = 0;
    if (!::WriteConsoleW(handle, text.data() + at, chunk, &put, nullptr) || put == 0) return false;
    at += put;
  }
  return true;
}

}  // namespace tolv::platform::win32
