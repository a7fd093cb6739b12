#include "platform/posix/paths.h"

namespace tolv::platform::posix {
namespace {

// With its final slash; empty until it is noted, and for the root, below
// which the absolute name is as short as any.
std::string& process_directory() {
  static std::string directory;
  return directory;
}

}  // namespace

void note_process_directory(const std::string& directory) {
  if (directory.size() < 2 || directory[0] != '/') {
    process_directory().clear();
  } else {
    process_directory() = directory.back() == '/' ? directory : directory + '/';
  }
}

const char* system_name(const std::string& path) {
  const std::string& directory = process_directory();
  if (directory.empty() || path.compare(0, directory.size(), directory) != 0) {
    // The current directory itself, with or without its final slash.
    if (!directory.empty() && path.size() + 1 == directory.size() &&
        directory.compare(0, path.size(), path) == 0) {
      return ".";
    }
    return path.c_str();
  }
  const char* below = path.c_str() + directory.size();
  return *below == '\0' ? "." : below;
}

}  // namespace tolv::platform::posix
