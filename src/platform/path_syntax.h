// Pure rules of drive-letter paths, shared by both platform layers and the
// directory test: no file system access here. Where a rule takes `lead`, it
// steps over the two-byte characters of the ANSI code page, whose second
// byte is never a separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"

namespace tolv::platform {

inline bool is_separator(char c) { return c == '\\' || c == '/'; }
inline bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// A letter and a colon at the start.
bool has_drive_prefix(std::string_view path);

// Starts with a separator, or with a drive letter and a colon.
bool is_absolute_name(std::string_view path);

// Longer than either build takes a name, so that both refuse it alike,
// whether or not such a file exists: over kLongestName bytes as the
// program holds it, or with a part between separators over kLongestPart
// bytes. Linux takes 4,095 bytes in one name and 255 in a part; Windows
// 32,767 characters and 255.
constexpr std::size_t kLongestName = 4095;
constexpr std::size_t kLongestPart = 255;
bool is_too_long(std::string_view path, const LeadBytes& lead = kNoLeadBytes);

// Two leading separators: a network name (\\server\share\...), unless
// a namespace prefix follows them (\\.\ or \\?\).
bool is_network_name(std::string_view path);

enum class NamespacePrefix {
  none,
  literal,  // \\?\ exactly: the rest is passed on as it stands
  device,   // \\.\, or \\?\ spelled with a slash: the rest is read as usual
};

// The namespace prefix a name starts with, and how long it is.
NamespacePrefix namespace_prefix(std::string_view path, std::size_t* length = nullptr);

// \\server\share, with or without one final separator.
bool is_network_share_root(std::string_view path, const LeadBytes& lead = kNoLeadBytes);

enum class PathBase {
  relative,       // against the current directory
  current_drive,  // a leading separator: the root of the current drive
  drive,          // X: followed by the rest
  // \\server\share\... or \\?\UNC\server\share\..., and any other namespace
  // name that is no drive path (\\.\PIPE\x): none of them is a local file.
  network,
};

struct ParsedPath {
  PathBase base = PathBase::relative;
  char drive = 0;  // the drive letter as written, for PathBase::drive
  // Components with "." dropped and ".." resolved lexically; a ".." that
  // would climb above a root stays at the root, while leading ".." of a
  // relative path are kept.
  std::vector<std::string> components;
  // Read from \\?\X:\...: the components are the names themselves, "."
  // and ".." included, and nothing is trimmed from them.
  bool literal = false;
};

// \\?\X:\... reads as X:\... taken literally, \\.\X:\... as X:\... with the
// usual rules, as Windows reads them.
ParsedPath parse_path(std::string_view path, const LeadBytes& lead = kNoLeadBytes);

// The name, made absolute on its drive with "." and ".." resolved, is a
// drive root such as C:\ (the drive letter goes to *letter).
bool resolves_to_drive_root(std::string_view path, char* letter,
                            const LeadBytes& lead = kNoLeadBytes);

// Drops what Win32 does not count as part of a name: the trailing blanks
// and periods of the last component (unless the name ends in a separator),
// one trailing period of any other, and components left empty by that.
void trim_components(std::vector<std::string>& components, bool ends_in_separator);

// The components of a relative name (leading ".." kept) resolved after
// those of the current directory below its drive's root; a ".." stops at
// the root.
std::vector<std::string> resolve_relative(std::vector<std::string> current,
                                          const std::vector<std::string>& relative);

}  // namespace tolv::platform
