// What an incomplete setup lacks, and the one thing that most blocks a
// complete run.
#pragma once

#include "check/report.h"
#include "state/control_values.h"

namespace tolv::check {

// The pieces the completeness test found missing, each with the keyword
// that would set it and the finding whose line holds its fix: a line of the
// piece's keyword that a finding explains, such as a leading separator, else
// a line that was probably meant to set it.
void name_missing_pieces(Report& report, const ControlRecord& record);

// An error stop first; then a missing piece, or rather the finding
// that holds its fix (a leading separator, a near miss, an indented keyword
// or a keyword line hidden by a byte-order mark, of the piece's keyword),
// saying what it leaves missing; then the first finding.
void choose_first_to_fix(Report& report);

// The piece that "fix first" names: the first whose fix a line holds, else
// the first; nullptr when none is missing.
const MissingPiece* piece_to_fix_first(const Report& report);

// The holder's message, and the piece it leaves missing.
std::string fix_held_words(const Finding& holder, const MissingPiece& piece);

}  // namespace tolv::check
