// Lines that the reader passes over in silence but that were probably meant
// for it: a misspelt keyword, or a keyword indented by blanks.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tolv::check {

// The keyword that `word`, a run of letters, is a near miss of: the first
// of the nearest, if any. A near miss is at least three letters long and
// starts as the keyword does, or with its first two letters swapped. For a
// keyword of five letters or fewer it is one letter added, dropped or
// swapped with its neighbour away, and its second letter is the keyword's
// second or third; for a longer keyword, two such edits or changed letters.
// Case does not count, and a word that is one of the keywords is a near
// miss of none.
// Mailer configurations share the file with many keywords of their own
// (Port, Busy, Zoom, PrivNet), and these bounds keep them from being taken
// for near misses.
std::optional<std::string_view> near_miss(std::string_view word,
                                          const std::vector<std::string_view>& keywords);

class TypoFinder {
 public:
  explicit TypoFinder(const std::vector<std::string_view>& keywords) : keywords_(keywords) {}

  // The keyword that the line's first word is a near miss of, if any. The
  // first word is the run of letters that starts the line and is followed
  // by neither a letter nor a digit; one of more than 16 letters is none.
  std::optional<std::string_view> near_keyword(std::string_view line) const {
    return near_keyword(line, false);
  }
  // The same for a line that the reader does not take for a keyword line:
  // none when a keyword starts the line's first word, as Point does Pointt.
  std::optional<std::string_view> near_keyword_passed_over(std::string_view line) const {
    return near_keyword(line, true);
  }

  // The keyword of a line that starts with blanks or tabs followed by
  // exactly one of the keywords as a word, if any.
  std::optional<std::string_view> indented_keyword(std::string_view line) const;

 private:
  std::optional<std::string_view> near_keyword(std::string_view line, bool passed_over) const;

  std::vector<std::string_view> keywords_;
};

}  // namespace tolv::check
