// The report on the configuration, built by reading it the way tolvctl does.
#pragma once

#include "check/report.h"
#include "platform/report_queries.h"

namespace tolv::check {

// Reads through the host, never writing: nothing is created, changed or
// removed on disk.
Report build_report(platform::CheckHost& host);

}  // namespace tolv::check
