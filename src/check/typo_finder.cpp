#include "check/typo_finder.h"

#include <algorithm>
#include <cstring>

#include "check/folded_word.h"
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

std::uint32_t letter_bits(std::string_view folded) {
  std::uint32_t bits = 0;
  for (const char c : folded) bits |= 1u << ((static_cast<unsigned>(c) - 'a') & 31u);
  return bits;
}

int bit_count(std::uint32_t bits) {
  bits = bits - ((bits >> 1) & 0x55555555u);
  bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
  return static_cast<int>((((bits + (bits >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// Edits between two short words: insertions, deletions, swaps of neighbours
// and substitutions (which cost `substitution`), stopping early once `limit`
// is passed. Both words are at most kMaxWord letters; only the cells within
// `limit` of the diagonal can stay within the limit, so only those are filled.
template <std::size_t kMaxWord>
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t substitution,
                          std::size_t limit) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  const std::size_t over = limit + 1;
  std::array<std::array<std::size_t, kMaxWord + 1>, 3> rows{};
  for (std::size_t j = 0; j <= m; ++j) rows[0][j] = j <= limit ? j : over;
  for (std::size_t i = 1; i <= n; ++i) {
    std::array<std::size_t, kMaxWord + 1>& current = rows[i % 3];
    const std::array<std::size_t, kMaxWord + 1>& previous = rows[(i + 2) % 3];
    const std::array<std::size_t, kMaxWord + 1>& before = rows[(i + 1) % 3];
    const std::size_t low = i > limit ? i - limit : 1;
    const std::size_t high = std::min(m, i + limit);
    current.fill(over);
    current[0] = i <= limit ? i : over;
    std::size_t row_best = low == 1 ? current[0] : over;
    for (std::size_t j = low; j <= high; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : substitution;
      std::size_t cell = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        cell = std::min(cell, before[j - 2] + 1);
      }
      current[j] = std::min(cell, over);
      row_best = std::min(row_best, current[j]);
    }
    if (row_best > limit) return over;
  }
  return rows[n % 3][m];
}

// Keywords shorter than this allow one edit and no changed letter.
constexpr std::size_t kShortKeyword = 6;

// Letters a to z as 1 to 26, in pairs.
std::size_t pair_index(char first, char second) {
  return (static_cast<std::size_t>(first) & 31u) * 32 + (static_cast<std::size_t>(second) & 31u);
}

}  // namespace

TypoFinder::TypoFinder(const std::vector<std::string_view>& keywords) {
  for (const std::string_view name : keywords) {
    std::string folded(name);
    for (char& c : folded) c = platform::ascii_lower(c);
    const std::uint32_t letters = letter_bits(folded);
    keywords_.push_back(Entry{name, std::move(folded), letters});
  }
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    const std::string& folded = keywords_[i].folded;
    if (folded.empty()) continue;
    const std::size_t limit = folded.size() < kShortKeyword ? 1 : 2;
    std::uint32_t lengths = 0;
    for (std::size_t size = folded.size() - std::min(limit, folded.size());
         size <= folded.size() + limit; ++size) {
      if (size >= 3 && size <= kMaxWord) lengths |= 1u << size;
    }
    const auto allow = [this, lengths](char first, char second) {
      pair_lengths_[pair_index(first, second)] |= lengths;
    };
    by_start_[static_cast<unsigned char>(folded[0])].push_back(i);
    if (folded.size() < kShortKeyword) {
      for (const std::size_t at : {std::size_t{1}, std::size_t{2}}) {
        if (at < folded.size()) allow(folded[0], folded[at]);
      }
    } else {
      for (char second = 'a'; second <= 'z'; ++second) allow(folded[0], second);
    }
    // A word whose first two letters are swapped starts with the second.
    if (folded.size() > 1 && folded[1] != folded[0]) {
      by_start_[static_cast<unsigned char>(folded[1])].push_back(i);
      allow(folded[1], folded[0]);
    }
  }
}

const TypoFinder::CachedWord& TypoFinder::remember(const FoldedWord& word) const {
  CachedWord* const first = &cache_[2 * cache_set(word)];
  first[1] = first[0];
  first[0] = CachedWord{word.low, word.high, word_keyword(word), false};
  if (first[0].keyword >= 0) {
    std::string letters(16, '\0');
    for (std::size_t i = 0; i < 16; ++i) {
      letters[i] = static_cast<char>(((i < 8 ? word.low : word.high) >> (8 * (i % 8))) & 0xff);
    }
    for (const Entry& keyword : keywords_) {
      first[0].keyword_start = first[0].keyword_start || letters.rfind(keyword.folded, 0) == 0;
    }
  }
  return first[0];
}

int TypoFinder::word_keyword(const FoldedWord& word) const {
  // The letters are in the word's bytes up to the first 0.
  std::array<char, kMaxWord> letters{};
  std::size_t size = 0;
  std::uint32_t bits = 0;
  for (; size < kMaxWord; ++size) {
    const std::uint64_t chunk = size < 8 ? word.low : word.high;
    const auto c = static_cast<char>((chunk >> (8 * (size % 8))) & 0xff);
    if (c == 0) break;
    letters[size] = c;
    bits |= 1u << ((static_cast<unsigned>(c) - 'a') & 31u);
  }
  if (size < 3) return -1;
  // Most words are turned away on their first two letters and their length.
  const std::uint32_t lengths = pair_lengths_[pair_index(letters[0], letters[1])];
  if (((lengths >> size) & 1u) == 0) return -1;
  const std::optional<std::string_view> found =
      compare(std::string_view(letters.data(), size), bits);
  for (std::size_t i = 0; found && i < keywords_.size(); ++i) {
    if (keywords_[i].name.data() == found->data()) return static_cast<int>(i);
  }
  return -1;
}

std::optional<std::string_view> TypoFinder::compare(std::string_view word,
                                                    std::uint32_t word_letters) const {
  const std::size_t size = word.size();
  std::optional<std::string_view> best;
  std::size_t best_distance = 0;
  for (const std::size_t index : by_start_[static_cast<unsigned char>(word[0])]) {
    const Entry& keyword = keywords_[index];
    const std::string_view target = keyword.folded;
    // A short keyword is one letter added, dropped or swapped away; a changed
    // letter makes too many of the mailer's own words (Port, Busy, Print).
    const bool short_keyword = target.size() < kShortKeyword;
    const std::size_t limit = short_keyword ? 1 : 2;
    if ((size > target.size() ? size - target.size() : target.size() - size) > limit) continue;
    // Each letter that only one of the two has costs an edit at least; this
    // turns almost every word away before the full comparison.
    if (bit_count(word_letters ^ keyword.letters) > static_cast<int>(2 * limit)) continue;
    if (word == target) return std::nullopt;
    const bool swapped = word[0] == target[1] && word[1] == target[0];
    const bool same_start =
        short_keyword ? word[0] == target[0] && (word[1] == target[1] || word[1] == target[2])
                      : word[0] == target[0];
    if (!same_start && !swapped) continue;
    const std::size_t distance =
        edit_distance<kMaxWord>(word, target, short_keyword ? 2 : 1, limit);
    if (distance > limit) continue;
    if (!best || distance < best_distance) {
      best = keyword.name;
      best_distance = distance;
    }
  }
  return best;
}

std::optional<std::string_view> TypoFinder::indented_keyword_anew(std::string_view line) const {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  if (start == 0) return std::nullopt;
  last_indented_.assign(line);
  last_indented_keyword_ = indented_word_keyword(leading_word(line.substr(start)));
  return last_indented_keyword_;
}

std::optional<std::string_view> TypoFinder::indented_word_keyword(std::string_view word) const {
  if (word.empty()) return std::nullopt;
  // The first letter and the length turn all but one keyword away.
  const char first = platform::ascii_lower(word[0]);
  for (const Entry& keyword : keywords_) {
    if (keyword.folded.size() == word.size() && keyword.folded[0] == first &&
        platform::equal_ignoring_ascii_case(word, keyword.folded)) {
      return keyword.name;
    }
  }
  return std::nullopt;
}

}  // namespace tolv::check
