// NetMail, NetFile and Hold: a directory prefix that must name an existing
// directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/keyword.h"
#include "platform/platform.h"

namespace tolv {

// The existence test, on a name as trim_strip_separator_and_title_case
// leaves it.
bool names_existing_directory(const platform::ReadOnlyHost& host, const std::string& name);

// The normalised setting ending in a separator, or absent (with a warning
// when the directory does not exist); the test is told to the listener.
std::optional<std::string> directory_setting(platform::ReadOnlyHost& host, const Keyword& keyword,
                                             ReaderListener& listener, std::string_view value);

void hold_action(KeywordContext& context, std::string_view value);
void netfile_action(KeywordContext& context, std::string_view value);
void netmail_action(KeywordContext& context, std::string_view value);

}  // namespace tolv
