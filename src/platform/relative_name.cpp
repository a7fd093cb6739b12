/*
 * Strips a directory prefix by comparing text alone, without asking the disk; whatever does not
 * fit comes back as the whole path.
 */
#include "platform/relative_name.h"

#include "platform/path_syntax.h"

namespace tolv::platform {

std::string relative_below(std::string_view directory, std::string_view path, PathRules rules) {
  while (directory.size() > 1 && directory.back() == rules.separator) directory.remove_suffix(1);
  if (directory.empty() || path.size() <= directory.size()) return std::string(path);
  const std::string_view head = path.substr(0, directory.size());
  const bool same =
      rules.ignore_case ? equal_ignoring_ascii_case(head, directory) : head == directory;
  if (!same) return std::string(path);
  std::string_view rest = path.substr(directory.size());
  // A root such as / or C:\ ends in its separator already.
  if (directory.back() != rules.separator) {
    // For directory /home/a, the path /home/ab/x has the same head, but its rest begins with b: a
    // sibling, not something inside. The length test above keeps rest from being empty here.
    if (rest.front() != rules.separator) return std::string(path);
    rest.remove_prefix(1);
  }
  return rest.empty() ? std::string(path) : std::string(rest);
}

}  // namespace tolv::platform
