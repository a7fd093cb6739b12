// tolvcheck from its arguments to its exit status.
#pragma once

#include <string>
#include <vector>

#include "platform/report_queries.h"

namespace tolv::check {

constexpr int kExitWouldWrite = 0;
constexpr int kExitWouldStop = 1;    // or, with --strict, findings
constexpr int kExitUsage = 2;        // or a file --dump cannot decode
constexpr int kExitNotWritten = 2;   // the output could not be written
constexpr int kExitOutOfMemory = 2;  // no verdict: 1 would say tolvctl stops

// Everything the program does but end the process; returns the exit status.
int run_tolvcheck(platform::CheckHost& host, const std::vector<std::string>& arguments);

}  // namespace tolv::check
