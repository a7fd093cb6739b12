// Lines that the reader passes over in silence but that were probably meant
// for it: a misspelt keyword, or a keyword indented by blanks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolv::check {

class TypoFinder {
 public:
  explicit TypoFinder(const std::vector<std::string_view>& keywords);

  // The keyword that the line's first word is a near miss of: the first of
  // the nearest, if any. The first word is the run of letters that starts
  // the line and is followed by neither a letter nor a digit. A near miss is
  // at least three letters long and starts as the keyword does, or with its
  // first two letters swapped. For a keyword of five letters or fewer it is
  // one letter added, dropped or swapped with its neighbour away, and its
  // second letter is the keyword's second or third; for a longer keyword,
  // two such edits or changed letters. Case does not count; a keyword is a
  // near miss of none. These bounds keep the mailer's own keywords (Port,
  // Busy, Zoom, PrivNet) from near misses.
  std::optional<std::string_view> near_keyword(std::string_view line) const {
    return near_keyword(line, false);
  }
  // None, too, where a keyword starts the word (Point, Pointt): for the
  // lines the reader does not take for keyword lines.
  std::optional<std::string_view> near_keyword_passed_over(std::string_view line) const {
    return near_keyword(line, true);
  }

  // No longer word is a near miss.
  std::size_t longest_near_miss() const { return longest_; }
  // The keyword of a line that starts with blanks or tabs followed by
  // exactly one of the keywords as a word, if any.
  std::optional<std::string_view> indented_keyword(std::string_view line) const;

 private:
  struct Keyword {
    std::string_view name;
    std::uint32_t letters;  // a bit for each letter it has
  };
  std::optional<std::string_view> near_keyword(std::string_view line, bool passed_over) const;
  static const Keyword* near_miss(std::string_view word, const std::vector<Keyword>& keywords);

  // For each letter, in table order, the keywords it starts or is second
  // in: all a word starting with it may be near, or start with.
  std::array<std::vector<Keyword>, 26> by_first_;
  std::array<std::vector<std::string_view>, 26> starting_;  // the keywords it starts
  std::size_t longest_ = 0;
};

}  // namespace tolv::check
