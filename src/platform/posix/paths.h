// Host paths as the system calls are given them. The system
// takes at most PATH_MAX bytes in one name, the current directory's own
// among them when the name is absolute; a name below the current directory
// is therefore given relative to it, so that a current directory of any
// length can be read and written in.
#pragma once

#include <string>

namespace tolv::platform::posix {

// The process's current directory as the host found it when it started;
// the program never changes it. An empty or relative one notes none.
void note_process_directory(const std::string& directory);

// `path` itself, or the part of it below the process's current directory;
// valid as long as `path` is.
const char* system_name(const std::string& path);

}  // namespace tolv::platform::posix
