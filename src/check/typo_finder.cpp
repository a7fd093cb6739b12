#include "check/typo_finder.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/path_syntax.h"

namespace tolv::check {

namespace {

// The longest word worth comparing: two letters more than the longest keyword.
constexpr std::size_t kMaxWord = 16;
// Keywords shorter than this allow one edit and no changed letter.
constexpr std::size_t kShortKeyword = 6;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Words and keywords are ASCII letters, which fold with one bit.
bool same_letter(char a, char b) { return (a | 0x20) == (b | 0x20); }

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same_letter(a[i], b[i])) return false;
  }
  return true;
}

// The letters that start `text`, or none when a digit follows them.
std::string_view first_word(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && platform::is_ascii_letter(text[end])) ++end;
  if (end < text.size() && is_digit(text[end])) return {};
  return text.substr(0, end);
}

// Edits from `word` to `keyword`: letters added, dropped, changed (each
// costing `change`) and neighbours swapped, no letter edited twice. The
// keyword is at most two letters longer than the word. Letters that both
// start or both end with take no edit, so only the rest is compared.
std::size_t edits(std::string_view word, std::string_view keyword, std::size_t change) {
  while (!word.empty() && !keyword.empty() && same_letter(word[0], keyword[0])) {
    word.remove_prefix(1);
    keyword.remove_prefix(1);
  }
  while (!word.empty() && !keyword.empty() && same_letter(word.back(), keyword.back())) {
    word.remove_suffix(1);
    keyword.remove_suffix(1);
  }
  const std::size_t n = word.size();
  const std::size_t m = keyword.size();
  std::array<std::array<std::size_t, kMaxWord + 3>, kMaxWord + 1> cost;
  for (std::size_t i = 0; i <= n; ++i) cost[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) cost[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t changed = same_letter(word[i - 1], keyword[j - 1]) ? 0 : change;
      std::size_t best =
          std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1, cost[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && same_letter(word[i - 1], keyword[j - 2]) &&
          same_letter(word[i - 2], keyword[j - 1])) {
        best = std::min(best, cost[i - 2][j - 2] + 1);
      }
      cost[i][j] = best;
    }
  }
  return cost[n][m];
}

}  // namespace

std::optional<std::string_view> near_miss(std::string_view word,
                                          const std::vector<std::string_view>& keywords) {
  if (word.size() < 3 || word.size() > kMaxWord) return std::nullopt;
  std::optional<std::string_view> best;
  std::size_t best_edits = 0;
  for (const std::string_view keyword : keywords) {
    const bool short_keyword = keyword.size() < kShortKeyword;
    const std::size_t limit = short_keyword ? 1 : 2;
    const std::size_t apart =
        word.size() > keyword.size() ? word.size() - keyword.size() : keyword.size() - word.size();
    if (keyword.size() < 3 || apart > limit) continue;
    const bool swapped = same_letter(word[0], keyword[1]) && same_letter(word[1], keyword[0]);
    const bool same_start =
        same_letter(word[0], keyword[0]) &&
        (!short_keyword || same_letter(word[1], keyword[1]) || same_letter(word[1], keyword[2]));
    if (!swapped && !same_start) continue;
    if (same_letters(word, keyword)) return std::nullopt;
    const std::size_t distance = edits(word, keyword, short_keyword ? 2 : 1);
    if (distance <= limit && (!best || distance < best_edits)) {
      best = keyword;
      best_edits = distance;
    }
  }
  return best;
}

std::optional<std::string_view> TypoFinder::near_keyword(std::string_view line,
                                                         bool passed_over) const {
  const std::string_view word = first_word(line);
  const std::optional<std::string_view> keyword = near_miss(word, keywords_);
  if (!keyword || !passed_over) return keyword;
  // The reader takes a line for a keyword's when the keyword starts it.
  for (const std::string_view name : keywords_) {
    if (same_letters(word.substr(0, name.size()), name)) return std::nullopt;
  }
  return keyword;
}

std::optional<std::string_view> TypoFinder::indented_keyword(std::string_view line) const {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  if (start == 0) return std::nullopt;
  const std::string_view word = first_word(line.substr(start));
  for (const std::string_view name : keywords_) {
    if (!word.empty() && same_letters(word, name)) return name;
  }
  return std::nullopt;
}

}  // namespace tolv::check
