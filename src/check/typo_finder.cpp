#include "check/typo_finder.h"

#include <algorithm>

#include "platform/path_syntax.h"

namespace tolv::check {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The leading letters of `text`, when what follows them ends the word.
std::string_view leading_word(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && platform::is_ascii_letter(text[end])) ++end;
  if (end < text.size() && is_digit(text[end])) return {};
  return text.substr(0, end);
}

unsigned char folded_byte(char c) { return static_cast<unsigned char>(platform::ascii_lower(c)); }

std::uint32_t letter_bits(std::string_view folded) {
  std::uint32_t bits = 0;
  for (const char c : folded) bits |= 1u << ((static_cast<unsigned>(c) - 'a') & 31u);
  return bits;
}

int bit_count(std::uint32_t bits) {
  int count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

// Edits between two short words: insertions, deletions, swaps of neighbours
// and substitutions (which cost `substitution`), stopping early once `limit`
// is passed. Both words are at most kMaxWord letters.
template <std::size_t kMaxWord>
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t substitution,
                          std::size_t limit) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  std::array<std::size_t, kMaxWord + 1> before{}, previous{}, current{};
  for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    current[0] = i;
    std::size_t row_best = current[0];
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : substitution;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
      row_best = std::min(row_best, current[j]);
    }
    if (row_best > limit) return limit + 1;
    before = previous;
    previous = current;
  }
  return previous[m];
}

}  // namespace

TypoFinder::TypoFinder(const std::vector<std::string_view>& keywords) {
  for (const std::string_view name : keywords) {
    std::string folded(name);
    for (char& c : folded) c = platform::ascii_lower(c);
    longest_ = std::max(longest_, folded.size());
    const std::uint32_t letters = letter_bits(folded);
    keywords_.push_back(Entry{name, std::move(folded), letters});
  }
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    const std::string& folded = keywords_[i].folded;
    if (folded.empty()) continue;
    by_start_[static_cast<unsigned char>(folded[0])].push_back(i);
    // A word whose first two letters are swapped starts with the second.
    if (folded.size() > 1 && folded[1] != folded[0]) {
      by_start_[static_cast<unsigned char>(folded[1])].push_back(i);
    }
  }
}

std::optional<std::string_view> TypoFinder::near_keyword(std::string_view line) const {
  if (line.empty()) return std::nullopt;
  const std::vector<std::size_t>& candidates = by_start_[folded_byte(line[0])];
  if (candidates.empty()) return std::nullopt;
  const std::string_view word = leading_word(line);
  if (word.size() < 3 || word.size() > std::min(longest_ + 2, kMaxWord)) return std::nullopt;
  std::array<char, kMaxWord> letters{};
  std::size_t hash = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    letters[i] = platform::ascii_lower(word[i]);
    hash = hash * 31 + static_cast<unsigned char>(letters[i]);
  }
  const std::string_view candidate(letters.data(), word.size());
  CachedWord& cached = cache_[hash % cache_.size()];
  if (cached.size != word.size() || cached.letters != letters) {
    const std::optional<std::string_view> found = compare(candidate);
    cached.letters = letters;
    cached.size = word.size();
    cached.keyword = -1;
    for (std::size_t i = 0; found && i < keywords_.size(); ++i) {
      if (keywords_[i].name.data() == found->data()) cached.keyword = static_cast<int>(i);
    }
  }
  if (cached.keyword < 0) return std::nullopt;
  return keywords_[static_cast<std::size_t>(cached.keyword)].name;
}

std::optional<std::string_view> TypoFinder::compare(std::string_view candidate) const {
  const std::vector<std::size_t>& candidates = by_start_[static_cast<unsigned char>(candidate[0])];
  const std::uint32_t word_letters = letter_bits(candidate);
  std::optional<std::string_view> best;
  std::size_t best_distance = 0;
  for (const std::size_t index : candidates) {
    const Entry& keyword = keywords_[index];
    const std::string_view target = keyword.folded;
    if (candidate == target) return std::nullopt;
    const bool same_start =
        candidate[0] == target[0] || (candidate[0] == target[1] && candidate[1] == target[0]);
    if (!same_start) continue;
    // A short keyword is one letter added, dropped or swapped away; a changed
    // letter makes too many of the mailer's own words (Port, Busy, Print).
    const bool short_keyword = target.size() < 6;
    const std::size_t limit = short_keyword ? 1 : 2;
    // Each letter that only one of the two has costs an edit at least; this
    // turns almost every word away before the full comparison.
    const int only_one = bit_count(word_letters ^ keyword.letters);
    if (only_one > static_cast<int>(2 * limit)) continue;
    const std::size_t distance =
        edit_distance<kMaxWord>(candidate, target, short_keyword ? 2 : 1, limit);
    if (distance > limit) continue;
    if (!best || distance < best_distance) {
      best = keyword.name;
      best_distance = distance;
    }
  }
  return best;
}

std::optional<std::string_view> TypoFinder::indented_keyword(std::string_view line) const {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  if (start == 0) return std::nullopt;
  const std::string_view word = leading_word(line.substr(start));
  for (const Entry& keyword : keywords_) {
    if (platform::equal_ignoring_ascii_case(word, keyword.folded)) return keyword.name;
  }
  return std::nullopt;
}

}  // namespace tolv::check
