/*
 * Reads Windows-style names from their spelling alone and breaks them into a base and a list of
 * components. parse_path settles the base from the start of the name, then resolves the rest
 * lexically, and the smaller tests share its prefix and separator rules. Trimming is a separate
 * step on the parsed components, because the caller must say whether the name ended in a
 * separator, which the list no longer shows. resolve_relative then applies a relative list to a
 * current directory.
 */
#include "platform/path_syntax.h"

#include <algorithm>

namespace tolv::platform {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool has_drive_prefix(std::string_view path) {
  return path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':';
}

bool is_absolute_name(std::string_view path) {
  return (!path.empty() && is_separator(path[0])) || has_drive_prefix(path);
}

bool is_too_long(std::string_view path, const LeadBytes& lead) {
  if (path.size() > kLongestName) return true;
  // The bound includes path.size(), so a final separator leaves one empty part to measure; the
  // last part moves start past the end and stops the loop.
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = lead.find_separator(path, start);
    if (end == std::string_view::npos) end = path.size();
    if (end - start > kLongestPart) return true;
    start = end + 1;
  }
  return false;
}

bool is_network_name(std::string_view path) {
  return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]) &&
         namespace_prefix(path) == NamespacePrefix::none;
}

NamespacePrefix namespace_prefix(std::string_view path, std::size_t* length) {
  if (path.size() < 4 || !is_separator(path[0]) || !is_separator(path[1]) ||
      (path[2] != '.' && path[2] != '?') || !is_separator(path[3])) {
    return NamespacePrefix::none;
  }
  // Written only when there is a prefix, so callers set their length to 0 beforehand.
  if (length != nullptr) *length = 4;
  // The test above takes either separator, but only four exact bytes are literal: //?/C:/x is a
  // device prefix.
  return path.substr(0, 4) == "\\\\?\\" ? NamespacePrefix::literal : NamespacePrefix::device;
}

namespace {

// Where the component that starts at `from` ends: the next separator of its
// own, or the end of the text.
std::size_t component_end(std::string_view text, std::size_t from, const LeadBytes& lead) {
  return std::min(lead.find_separator(text, from), text.size());
}

}  // namespace

bool is_network_share_root(std::string_view path, const LeadBytes& lead) {
  if (!is_network_name(path)) return false;
  std::size_t parts = 0;
  std::size_t i = 2;
  while (i < path.size()) {
    const std::size_t start = i;
    i = component_end(path, i, lead);
    if (i == start) return false;  // an empty component: not a plain share name
    ++parts;
    if (i < path.size()) ++i;
  }
  return parts <= 2;
}

ParsedPath parse_path(std::string_view path, const LeadBytes& lead) {
  ParsedPath parsed;
  std::string_view rest = path;
  std::size_t prefix_length = 0;
  const NamespacePrefix prefix = namespace_prefix(path, &prefix_length);
  if (prefix != NamespacePrefix::none) {
    rest = path.substr(prefix_length);
    // Without the separator, as in \\?\C:name, the name falls to the network branch.
    if (has_drive_prefix(rest) && rest.size() > 2 && is_separator(rest[2])) {
      parsed.base = PathBase::drive;
      parsed.drive = rest[0];
      parsed.literal = prefix == NamespacePrefix::literal;
      rest = rest.substr(2);
    } else {
      parsed.base = PathBase::network;
      const bool unc = prefix == NamespacePrefix::literal && rest.size() > 4 &&
                       equal_ignoring_ascii_case(rest.substr(0, 3), "UNC") && is_separator(rest[3]);
      // With UNC dropped, \\?\UNC\server\share gives the components server and share, just as
      // \\server\share does.
      if (unc) rest = rest.substr(4);
    }
  } else if (is_network_name(path)) {
    parsed.base = PathBase::network;
    rest = path.substr(2);
  } else if (has_drive_prefix(path)) {
    parsed.base = PathBase::drive;
    parsed.drive = path[0];
    // C:name and C:\name come out alike from here, so a caller that tells them apart must look at
    // the text itself.
    rest = path.substr(2);
  } else if (!path.empty() && is_separator(path[0])) {
    parsed.base = PathBase::current_drive;
  }

  const bool rooted = parsed.base != PathBase::relative;
  std::size_t i = 0;
  while (i <= rest.size()) {
    const std::size_t j = component_end(rest, i, lead);
    const std::string_view part = rest.substr(i, j - i);
    if (parsed.literal) {
      if (!part.empty()) parsed.components.emplace_back(part);
    } else if (part.empty() || part == ".") {
      // nothing
    } else if (part == "..") {
      // A kept ".." is never popped by the next one: a\..\..\b becomes "..", "b", while C:\..\b
      // becomes "b".
      if (!parsed.components.empty() && parsed.components.back() != "..") {
        parsed.components.pop_back();
      } else if (!rooted) {
        parsed.components.emplace_back(part);
      }
    } else {
      parsed.components.emplace_back(part);
    }
    i = j + 1;
  }
  return parsed;
}

bool resolves_to_drive_root(std::string_view path, char* letter, const LeadBytes& lead) {
  std::size_t prefix_length = 0;
  (void)namespace_prefix(path, &prefix_length);
  const std::string_view rest = path.substr(prefix_length);
  // C: alone, or C:name, is relative to the drive's current directory.
  if (!has_drive_prefix(rest) || rest.size() < 3 || !is_separator(rest[2])) return false;
  // Without a prefix or "..", only separators and "." can leave the root;
  // this test runs for every directory line, so the common case parses
  // nothing.
  if (prefix_length == 0 && path.find("..") == std::string_view::npos) {
    if (path.find_first_not_of("\\/.", 2) != std::string_view::npos) return false;
  } else {
    // Literal names keep their dots as components, so \\?\C:\. is no root though C:\. is.
    const ParsedPath parsed = parse_path(path, lead);
    if (parsed.base != PathBase::drive || !parsed.components.empty()) return false;
  }
  if (letter != nullptr) *letter = rest[0];
  return true;
}

void trim_components(std::vector<std::string>& components, bool ends_in_separator) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::string& part = components[i];
    if (part == "..") continue;
    if (i + 1 == components.size() && !ends_in_separator) {
      while (!part.empty() && (part.back() == ' ' || part.back() == '.')) part.pop_back();
    } else if (part.size() > 1 && part.back() == '.' && part[part.size() - 2] != '.') {
      part.pop_back();
    }
  }
  // Erased only after the loop, so that "last" keeps meaning the last component as written: "dir
  // ", "..." leaves "dir " with its blank.
  components.erase(std::remove(components.begin(), components.end(), std::string()),
                   components.end());
}

std::vector<std::string> resolve_relative(std::vector<std::string> current,
                                          const std::vector<std::string>& relative) {
  // Works on its own copy of the current directory: "a" followed by "..", "..", "b" gives "b", the
  // second ".." having nothing left to remove.
  for (const std::string& part : relative) {
    if (part != "..") {
      current.push_back(part);
    } else if (!current.empty()) {
      current.pop_back();
    }
  }
  return current;
}

}  // namespace tolv::platform
