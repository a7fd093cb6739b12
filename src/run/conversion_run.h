// The program's one operation, from the banner to the last file written.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "state/control_values.h"

namespace tolv {

constexpr int kExitComplete = 0;
constexpr int kExitError = 1;

// Prints "\r\n<message>\n", then the reason indented on a line of its own
// when there is one, and ends the process with the error status.
[[noreturn]] void fatal_error(platform::Host& host, std::string_view message,
                              platform::Failure reason = platform::Failure::none);
// The same with the reason in words of the caller's.
[[noreturn]] void fatal_error(platform::Host& host, std::string_view message,
                              std::string_view reason);

void print_summary(platform::Host& host, const ControlRecord& record);

// Runs the whole conversion and ends the process through the host.
[[noreturn]] void run_conversion(platform::Host& host);

}  // namespace tolv
