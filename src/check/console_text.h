// tolvcheck's own output: plain text with the platform's line ends.
#pragma once

#include <string_view>

#include "platform/report_queries.h"

namespace tolv::check {

// Writes text whose lines end in '\n', each as the platform's line end.
void write_text(platform::CheckHost& host, platform::Stream stream, std::string_view text);

}  // namespace tolv::check
