/*
 * Reads the process's ANSI code page and the UTF-16 originals of texts that the ANSI calls deliver
 * converted. The host passes what wide_environment and wide_current_directory return to
 * shows_exactly, which makes the round trip through the code page and compares.
 */
#include "platform/win32/code_page.h"

#include "platform/path_syntax.h"

namespace tolv::platform::win32 {

CodePage ansi_code_page() {
  CodePage code_page;
  code_page.number = ::GetACP();
  CPINFO info{};
  if (::GetCPInfo(CP_ACP, &info)) {
    // Pairs of first and last lead byte, ended by a pair of zeros.
    for (std::size_t i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
      code_page.lead_bytes.add(info.LeadByte[i], info.LeadByte[i + 1]);
    }
  }
  return code_page;
}

bool shows_exactly(std::wstring_view text) {
  // The conversion calls fail on a length of zero, so an empty text, which loses nothing, must be
  // answered first.
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, &ansi[0], length, nullptr, nullptr);
  const int back = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
  // A different length already proves a change; past this point the second call fills the buffer
  // exactly.
  if (back != size) return false;
  std::wstring again(static_cast<std::size_t>(back), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, &again[0], back);
  return again == text;
}

std::optional<std::wstring> wide_environment(std::string_view name) {
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return std::nullopt;
  std::optional<std::wstring> found;
  for (const wchar_t* entry = block; *entry != L'\0';) {
    const std::wstring_view text(entry);
    // As in the ANSI lookup: the hidden "=C:=C:\dir" entries keep their name.
    const std::size_t equals = text.find(L'=', 1);
    // Without an equals sign this is npos, which no name's length matches, so the loop stays
    // inside the text.
    bool same = equals == name.size();
    for (std::size_t i = 0; same && i < name.size(); ++i) {
      const wchar_t c = text[i];
      // Units from 0x80 up are refused before the cast, which would otherwise cut them down to
      // some unrelated char.
      same = c < 0x80 && ascii_lower(static_cast<char>(c)) == ascii_lower(name[i]);
    }
    if (same) {
      found = std::wstring(text.substr(equals + 1));
      break;
    }
    entry += text.size() + 1;
  }
  ::FreeEnvironmentStringsW(block);
  return found;
}

std::wstring wide_current_directory() {
  std::wstring directory(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), &directory[0]);
    if (length == 0) return std::wstring();
    // On success the count leaves out the terminator and so stays below the buffer size. A
    // directory of 300 characters first gives 301, the buffer grows to that, and the next call
    // gives 300.
    if (length < directory.size()) {
      directory.resize(length);
      return directory;
    }
    directory.resize(length);  // the size needed, terminator included
  }
}

}  // namespace tolv::platform::win32
