// errno values in the program's terms (POSIX only).
#pragma once

#include "platform/platform.h"

namespace tolv::platform {

// The reason for an errno value, in the host-neutral terms of Failure.
Failure errno_failure(int error);

}  // namespace tolv::platform
