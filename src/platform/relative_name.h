// A host path as compilers print it: relative to the current directory
// when it lies below it, as it stands otherwise.
#pragma once

#include <string>
#include <string_view>

namespace tolv::platform {

struct PathRules {
  char separator = '/';
  bool ignore_case = false;  // ASCII case, as Windows compares names
};

// `path` relative to `directory` when it is inside it (never with ".."),
// else `path` unchanged. Both are absolute host paths; an empty directory
// (unknown) leaves every path as it is.
std::string relative_below(std::string_view directory, std::string_view path, PathRules rules);

}  // namespace tolv::platform
