// What an incomplete setup lacks, and the one thing that most blocks a
// complete run.
#pragma once

#include "check/report.h"
#include "state/control_values.h"

namespace tolv::check {

// The pieces the completeness test found missing, each with the keyword
// that would set it.
void name_missing_pieces(Report& report, const ControlRecord& record);

// An error stop first; then the first missing piece, with the line that
// probably meant to set it (a near miss, an indented keyword or a keyword
// line hidden by a byte-order mark, of the piece's keyword); then the first
// finding.
void choose_first_to_fix(Report& report);

// " (file:line)" of a line, or nothing.
std::string where(const std::optional<Origin>& origin);

}  // namespace tolv::check
