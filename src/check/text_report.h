// The plain text report, with '\n' line ends (the caller writes them out as
// the platform's own).
#pragma once

#include <string>

#include "check/record_decoder.h"
#include "check/report.h"

namespace tolv::check {

std::string render_text(const Report& report);

// One decoded file of --dump, headed by its path.
std::string render_dump_text(const std::string& path, const DecodedRecord& record);

}  // namespace tolv::check
