// tolvcheck --dump: the files named on the command line, decoded; and the
// reading of a file that may be one of the records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "check/json_report.h"
#include "platform/report_queries.h"

namespace tolv::check {

// The file's bytes up to a bound: once more than `limit` are in, the rest is
// left unread, since the file is then no record of either kind. nullopt when
// a read fails.
std::optional<std::string> read_up_to(platform::InputFile& file, std::size_t limit);

// Reads one file by its name on this host and decodes it, or says why not.
DumpedFile dump_file(platform::CheckHost& host, const std::string& path);

}  // namespace tolv::check
