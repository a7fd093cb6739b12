// errno values in the program's terms.
#pragma once

#include "platform/platform.h"

namespace tolv::platform::posix {

// The reason for an errno value, in the host-neutral terms of Failure, of
// a call that opens or reads.
Failure errno_failure(int error);

// The same of a call that writes, flushes or closes a file being written.
Failure errno_write_failure(int error);

}  // namespace tolv::platform::posix
