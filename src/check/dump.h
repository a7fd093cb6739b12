// tolvcheck --dump: the files named on the command line, decoded.
#pragma once

#include <string>
#include <vector>

#include "check/json_report.h"
#include "platform/report_queries.h"

namespace tolv::check {

// Reads one file by its name on this host and decodes it, or says why not.
DumpedFile dump_file(platform::CheckHost& host, const std::string& path);

}  // namespace tolv::check
