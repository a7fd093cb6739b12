// Lines that the reader passes over in silence but that were probably meant
// for it: a misspelt keyword, or a keyword indented by blanks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/folded_word.h"

namespace tolv::check {

// a == b, eight bytes at a time and without a call: the lines compared are
// short and come on every line.
inline bool same_text(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  if (size < sizeof(std::uint64_t)) return a == b;
  const auto chunk_at = [](std::string_view text, std::size_t at) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, text.data() + at, sizeof chunk);
    return chunk;
  };
  for (std::size_t at = 0; at + sizeof(std::uint64_t) < size; at += sizeof(std::uint64_t)) {
    if (chunk_at(a, at) != chunk_at(b, at)) return false;
  }
  // The last eight bytes, which may overlap those compared.
  const std::size_t last = size - sizeof(std::uint64_t);
  return chunk_at(a, last) == chunk_at(b, last);
}

class TypoFinder {
 public:
  explicit TypoFinder(const std::vector<std::string_view>& keywords);

  // The keyword that the line's first word is a near miss of, if any. The
  // first word is the run of letters that starts the line and is followed
  // by neither a letter nor a digit. A near miss is at least three letters
  // long and starts as the keyword does, or with its first two letters
  // swapped. For a keyword of five letters or fewer it is one letter added,
  // dropped or swapped with its neighbour away, and its second letter is the
  // keyword's second or third; for a longer keyword, two such edits or
  // changed letters.
  // Mailer configurations share the file with many keywords of their own
  // (Port, Busy, Zoom, PrivNet), and these bounds keep them from being taken
  // for near misses. Exact keywords ignoring case are not near misses.
  //
  // Called for almost every line a configuration has, so it allocates
  // nothing, and inline: the answer for the word is kept, and for a line of
  // another kind (a comment, a blank line) the word is empty, whose answer
  // is none. No branch depends on the kind of line, as kinds come mixed.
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
  std::optional<std::string_view> indented_keyword(std::string_view line) const {
    // Only an indented line is kept, so one that equals it is indented too.
    // Inline, as such a line may come on every line.
    if (same_text(line, last_indented_)) return last_indented_keyword_;
    return indented_keyword_anew(line);
  }

 private:
  struct Entry {
    std::string_view name;
    std::string folded;
    std::uint32_t letters;  // one bit for each letter it has
  };
  // The longest word worth comparing: two letters more than the longest keyword.
  static constexpr std::size_t kMaxWord = 16;

  std::optional<std::string_view> near_keyword(std::string_view line, bool passed_over) const {
    const FoldedWord word = folded_word(line);
    const CachedWord* cached = &cache_[2 * cache_set(word)];
    if (!cached->holds(word) && !(++cached)->holds(word)) cached = &remember(word);
    const char after = word.size < line.size() ? line[word.size] : '\0';
    // A keyword starts the line when it starts the word: it has letters only.
    if (cached->keyword < 0 || (passed_over && cached->keyword_start) || word.size > kMaxWord ||
        (after >= '0' && after <= '9')) {
      return std::nullopt;
    }
    return keywords_[static_cast<std::size_t>(cached->keyword)].name;
  }
  // The index of the keyword that a word of at most kMaxWord letters is a
  // near miss of, or -1.
  int word_keyword(const FoldedWord& word) const;
  // One of 256 sets of two.
  static std::size_t cache_set(const FoldedWord& word) {
    return static_cast<std::size_t>(
        (word.low * 0x9E3779B97F4A7C15u ^ word.high * 0xC2B2AE3D27D4EB4Fu) >> (64 - 8));
  }
  std::optional<std::string_view> indented_keyword_anew(std::string_view line) const;
  std::optional<std::string_view> compare(std::string_view word, std::uint32_t letters) const;
  std::optional<std::string_view> indented_word_keyword(std::string_view word) const;

  // The mailer's own words come back line after line: the answers for the
  // latest ones, two for each set (cache_set) of the folded words, so that
  // two words of one set that come in turn do not push each other out.
  struct CachedWord {
    std::uint64_t low = 0;  // as FoldedWord has them; 0 in both: empty
    std::uint64_t high = 0;
    int keyword = -1;            // the keyword it is a near miss of, or -1
    bool keyword_start = false;  // a keyword starts the word
    bool holds(const FoldedWord& word) const { return low == word.low && high == word.high; }
  };
  // Keeps the word's answer first in its set, the one that was first second.
  const CachedWord& remember(const FoldedWord& word) const;
  mutable std::array<CachedWord, 512> cache_{};
  // An indented line comes back as often: the last one and its answer.
  mutable std::string last_indented_;
  mutable std::optional<std::string_view> last_indented_keyword_;

  std::vector<Entry> keywords_;
  // For each folded first letter, the keywords a word starting with it may
  // be a near miss of.
  std::array<std::vector<std::size_t>, 256> by_start_;
  // For each pair of folded first letters, one bit for each word length
  // that may be a near miss of a keyword.
  std::array<std::uint32_t, 32 * 32> pair_lengths_{};
};

}  // namespace tolv::check
