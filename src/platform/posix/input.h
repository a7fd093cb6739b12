// Opening a host file as a configuration input (POSIX only).
#pragma once

#include <string>

#include "platform/platform.h"

namespace tolv::platform {

// Opens a regular host file for reading, or says why it cannot.
OpenedInput open_host_input(const std::string& host_path);

}  // namespace tolv::platform
