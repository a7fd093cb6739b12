#include "check/typo_finder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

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

std::string folded(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = platform::ascii_lower(c);
  return result;
}

// Edits between two short words: insertions, deletions, swaps of neighbours
// and substitutions (which cost `substitution`), stopping early once `limit`
// is passed.
std::size_t edit_distance(const std::string& a, const std::string& b, std::size_t substitution,
                          std::size_t limit) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  std::vector<std::size_t> before(m + 1), previous(m + 1), current(m + 1);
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
    before.swap(previous);
    previous.swap(current);
  }
  return previous[m];
}

bool same_start(const std::string& word, const std::string& keyword) {
  if (word[0] == keyword[0]) return true;
  return word.size() > 1 && keyword.size() > 1 && word[0] == keyword[1] && word[1] == keyword[0];
}

}  // namespace

std::optional<std::string_view> near_keyword(std::string_view line,
                                             const std::vector<std::string_view>& keywords) {
  const std::string_view word = leading_word(line);
  if (word.size() < 3) return std::nullopt;
  const std::string candidate = folded(word);
  std::optional<std::string_view> best;
  std::size_t best_distance = 0;
  for (const std::string_view keyword : keywords) {
    const std::string target = folded(keyword);
    if (candidate == target) return std::nullopt;
    if (!same_start(candidate, target)) continue;
    // A short keyword is one letter added, dropped or swapped away; a changed
    // letter makes too many of the mailer's own words (Port, Busy, Print).
    const bool short_keyword = target.size() < 6;
    const std::size_t limit = short_keyword ? 1 : 2;
    const std::size_t distance = edit_distance(candidate, target, short_keyword ? 2 : 1, limit);
    if (distance > limit) continue;
    if (!best || distance < best_distance) {
      best = keyword;
      best_distance = distance;
    }
  }
  return best;
}

std::optional<std::string_view> indented_keyword(std::string_view line,
                                                 const std::vector<std::string_view>& keywords) {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  if (start == 0) return std::nullopt;
  const std::string word = folded(leading_word(line.substr(start)));
  for (const std::string_view keyword : keywords) {
    if (word == folded(keyword)) return keyword;
  }
  return std::nullopt;
}

}  // namespace tolv::check
