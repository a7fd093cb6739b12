// The report on the configuration, built by reading it the way tolvctl does,
// with what an incomplete setup lacks and the one thing that most blocks a
// complete run.
#pragma once

#include <string>

#include "check/report.h"
#include "platform/report_queries.h"

namespace tolv::check {

// Reads through the host, never writing: nothing is created, changed or
// removed on disk.
Report build_report(platform::CheckHost& host);

// The piece that "fix first" names: the first whose fix a line holds, else
// the first; nullptr when none is missing.
const MissingPiece* piece_to_fix_first(const Report& report);

// The holder's message, and the piece it leaves missing.
std::string fix_held_words(const Finding& holder, const MissingPiece& piece);

}  // namespace tolv::check
