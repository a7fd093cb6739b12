// Lines that the reader passes over in silence but that were probably meant
// for it: a misspelt keyword, or a keyword indented by blanks.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tolv::check {

// The keyword that the line's first word is a near miss of, if any. The
// first word is the run of letters that starts the line and is followed by
// neither a letter nor a digit. A near miss has the keyword's first letter
// (or swaps the first two), is at least three letters long, and is a letter
// added, dropped or swapped with its neighbour away from it; for keywords of
// six letters or more, two such edits or changed letters. Mailer configurations share
// the file with many keywords of their own (Port, Busy, Zoom, PrivNet), and
// these bounds keep them from being taken for near misses. Exact keywords
// ignoring case are not near misses.
std::optional<std::string_view> near_keyword(std::string_view line,
                                             const std::vector<std::string_view>& keywords);

// The keyword of a line that starts with blanks or tabs followed by exactly
// one of the keywords as a word, if any.
std::optional<std::string_view> indented_keyword(std::string_view line,
                                                 const std::vector<std::string_view>& keywords);

}  // namespace tolv::check
