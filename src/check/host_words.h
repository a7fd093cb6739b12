// How a name of the configuration lies on this host, in words for the
// report: why it has no host path, and what a leading separator means.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/report.h"
#include "platform/report_queries.h"

namespace tolv::check {

// The host path of a name, or why it has none. A name that no file can
// have (a device, a character Windows refuses, a network name) has none on
// either build, so that both give the same reason.
HostName host_name_of(const platform::CheckHost& host, const std::string& name);

// Why `name` has no host path: a name no file can have, a drive that is not
// mapped (and where it was looked for), or the system's own reason.
std::string no_host_path_words(const platform::CheckHost& host, const std::string& name);

// Whether a directory value starts with a separator that tolvctl reads as
// the root of the current drive: \\.\X:\ and \\?\X:\ are drive paths, and a
// network name no root.
bool names_current_drive_root(std::string_view value);

// For a directory value that starts with a separator on a host that
// emulates drive letters: which drive's root it means and what that gives
// here. nullopt where there is nothing to say (on Windows, or for another
// value).
std::optional<std::string> leading_separator_words(const platform::CheckHost& host,
                                                   std::string_view keyword, std::string_view value,
                                                   bool exists,
                                                   const std::optional<std::string>& host_path);

// For a relative directory value that does not exist below the current
// directory, which tolvctl looks in, but does below the configuration
// directory: that path, and what to do. nullopt where there is nothing to
// say (no prefix, or no such directory there either).
std::optional<std::string> relative_directory_words(const platform::CheckHost& host,
                                                    std::string_view keyword,
                                                    std::string_view value,
                                                    const std::optional<std::string>& prefix,
                                                    const std::string& tested);

// What an entry is, in words ("a directory"); empty for a regular file and
// for none at all.
std::string entry_words(platform::EntryKind kind);

}  // namespace tolv::check
