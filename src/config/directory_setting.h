// NetMail, NetFile and Hold: a directory prefix that must name an existing
// directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tolv {

// Trailing white space and one final separator removed (a root keeps its
// separator), then title-cased.
std::string& strip_trailing_separator(std::string& text);

// The existence test, on a name as strip_trailing_separator leaves it.
bool names_existing_directory(const platform::Host& host, const std::string& name);

// The normalised setting ending in a separator, or absent (with a warning
// when the directory does not exist).
std::optional<std::string> directory_setting(platform::Host& host, std::string_view value);

}  // namespace tolv
