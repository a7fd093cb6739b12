// Names in the form the wide file calls take (Win32 only).
#pragma once

#include <string>

#include "platform/platform.h"

namespace tolv::platform::win32 {

// A drive-letter path as the wide file calls take it: converted with the
// ANSI code page like the ANSI calls, made absolute the way they resolve
// names, then given the \\?\ form so that its length is not capped at 260.
// Device names (\\.\CON) stay as Windows resolves them.
struct WideName {
  std::wstring wide;
  Failure failure = Failure::none;
};
WideName wide_name(const std::string& path);

// The \\.\ form that Windows gives a reserved device name.
bool is_device_form(const std::wstring& wide);

// The name without the \\?\ form, in the ANSI code page, for messages.
std::string display_name(const std::wstring& wide);

}  // namespace tolv::platform::win32
