// Names for the wide file calls. The program speaks ANSI drive-letter
// paths; the ANSI calls would cap every name at 260 characters, so the text
// is converted as they would convert it and made absolute here, where the
// \\?\ form would otherwise switch that resolution off.
#include "platform/win32/paths.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <optional>

#include "platform/path_syntax.h"
#include "platform/win32/code_page.h"

namespace tolv::platform::win32 {
namespace {

// The longest name the wide calls take in the \\?\ form.
constexpr std::size_t kLongestName = 32767;

std::optional<std::wstring> to_wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  if (text.size() > kLongestName) return std::nullopt;
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, &wide[0], length);
  return wide;
}

bool starts_with(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

}  // namespace

WideName wide_name(const std::string& path) {
  static const CodePage code_page = ansi_code_page();
  if (is_too_long(path, code_page.lead_bytes)) return {{}, Failure::path_too_long};
  std::optional<std::wstring> wide = to_wide(path);
  if (!wide) return {{}, Failure::path_too_long};
  if (wide->empty()) return {{}, Failure::not_found};
  // Converted first, so that a trail byte of a double-byte character is
  // never taken for a slash. Wine reads a name that starts with a slash as
  // a host path, which Windows never does.
  std::replace(wide->begin(), wide->end(), L'/', L'\\');
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(wide->c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length == 0) {
      const DWORD error = ::GetLastError();
      return {{},
              error == ERROR_FILENAME_EXCED_RANGE ? Failure::path_too_long : Failure::not_found};
    }
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    if (length > kLongestName) return {{}, Failure::path_too_long};
    full.resize(length);  // the size needed, terminator included
  }
  // \\.\X:\ is a drive path that has been through the usual rules; the
  // long form keeps its length uncapped and tells it from a device.
  const auto letter = [](wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
  };
  if (starts_with(full, L"\\\\.\\") && full.size() >= 7 && letter(full[4]) && full[5] == L':' &&
      full[6] == L'\\') {
    full.replace(2, 1, L"?");
  }
  if (starts_with(full, L"\\\\.\\") || starts_with(full, L"\\\\?\\")) return {full, Failure::none};
  std::wstring result =
      starts_with(full, L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  if (result.size() > kLongestName) return {{}, Failure::path_too_long};
  return {result, Failure::none};
}

bool is_device_form(const std::wstring& wide) { return starts_with(wide, L"\\\\.\\"); }

std::string display_name(const std::wstring& wide) {
  std::wstring shown = wide;
  if (starts_with(shown, L"\\\\?\\UNC\\")) {
    shown = L"\\\\" + shown.substr(8);
  } else if (starts_with(shown, L"\\\\?\\")) {
    shown = shown.substr(4);
  }
  if (shown.empty()) return std::string();
  const int size = static_cast<int>(shown.size());
  const int length =
      ::WideCharToMultiByte(CP_ACP, 0, shown.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, shown.data(), size, &text[0], length, nullptr, nullptr);
  return text;
}

}  // namespace tolv::platform::win32
