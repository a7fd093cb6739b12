#include "check/typo_finder.h"

#include <algorithm>

namespace tolv::check {

namespace {

// Keywords shorter than this allow one edit and no changed letter.
constexpr std::size_t kShortKeyword = 6;

// Words and keywords are ASCII letters, which fold with one bit.
bool same_letter(char a, char b) { return (a | 0x20) == (b | 0x20); }

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_letter);
}

std::size_t letter_index(char letter) {  // 0 for a or A, 26 up for no letter
  return static_cast<unsigned char>((static_cast<unsigned char>(letter) | 0x20u) - 'a');
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The letters that start `text`, or none when a digit follows them or
// there are more than `longest`.
std::string_view first_word(std::string_view text, std::size_t longest) {
  const std::size_t most = std::min(text.size(), longest + 1);
  std::size_t end = 0;
  while (end < most && letter_index(text[end]) < 26) ++end;
  if (end > longest || (end < text.size() && is_digit(text[end]))) return {};
  return text.substr(0, end);
}

// Whether at most `edits` edits make `word` the keyword: letters added,
// dropped, changed (where `may_change`) or swapped with their neighbour, no
// letter edited twice; tried one by one from the first letter that differs.
bool within(std::string_view word, std::string_view keyword, std::size_t edits, bool may_change) {
  while (!word.empty() && !keyword.empty() && same_letter(word[0], keyword[0])) {
    word.remove_prefix(1);
    keyword.remove_prefix(1);
  }
  const std::size_t longer = std::max(word.size(), keyword.size());
  if (word.empty() || keyword.empty()) return longer <= edits;
  if (edits == 0 || longer - std::min(word.size(), keyword.size()) > edits) return false;
  const auto rest = [&](std::size_t in_word, std::size_t in_keyword) {
    const std::string_view a = word.substr(in_word);
    const std::string_view b = keyword.substr(in_keyword);
    return edits == 1 ? same_letters(a, b) : within(a, b, edits - 1, may_change);
  };
  const bool swapped = word.size() > 1 && keyword.size() > 1 && same_letter(word[0], keyword[1]) &&
                       same_letter(word[1], keyword[0]);
  return rest(1, 0) || rest(0, 1) || (may_change && rest(1, 1)) || (swapped && rest(2, 2));
}

// Whether `word` starts as a near miss of `keyword` may, and is as long.
bool may_be_near(std::string_view word, std::string_view keyword) {
  if (keyword.size() < 2) return false;
  const bool same_first = same_letter(word[0], keyword[0]);
  if (!same_first && !same_letter(word[0], keyword[1])) return false;
  const bool short_keyword = keyword.size() < kShortKeyword;
  const std::size_t apart =
      word.size() > keyword.size() ? word.size() - keyword.size() : keyword.size() - word.size();
  if (apart > (short_keyword ? 1 : 2)) return false;
  const bool swapped = same_letter(word[0], keyword[1]) && same_letter(word[1], keyword[0]);
  const bool second = !short_keyword || same_letter(word[1], keyword[1]) ||
                      (keyword.size() > 2 && same_letter(word[1], keyword[2]));
  return swapped || (same_first && second);
}

}  // namespace

const std::string_view* TypoFinder::near_miss(std::string_view word,
                                              const std::vector<std::string_view>& keywords) {
  // The first keyword one edit away, unless the word is a keyword.
  const std::string_view* one_away = nullptr;
  for (const std::string_view& keyword : keywords) {
    if (!may_be_near(word, keyword)) continue;
    if (same_letters(word, keyword)) return nullptr;
    if (one_away == nullptr && within(word, keyword, 1, keyword.size() >= kShortKeyword)) {
      one_away = &keyword;
    }
  }
  if (one_away != nullptr) return one_away;
  // Else the first two away, which only a longer keyword allows.
  for (const std::string_view& keyword : keywords) {
    if (keyword.size() >= kShortKeyword && may_be_near(word, keyword) &&
        within(word, keyword, 2, true)) {
      return &keyword;
    }
  }
  return nullptr;
}

TypoFinder::TypoFinder(const std::vector<std::string_view>& keywords) {
  for (const std::string_view name : keywords) {
    if (name.empty()) continue;
    const std::size_t longest = name.size() + (name.size() < kShortKeyword ? 1 : 2);
    const auto add = [&](char first) {
      by_first_[letter_index(first)].push_back(name);
      for (const char c : {first, static_cast<char>(first ^ 0x20)}) {  // in either case
        std::size_t& bound = longest_[static_cast<unsigned char>(c)];
        bound = std::max(bound, longest);
      }
    };
    add(name[0]);
    if (name.size() > 1 && !same_letter(name[1], name[0])) add(name[1]);
  }
}

std::optional<std::string_view> TypoFinder::near_keyword(std::string_view line,
                                                         bool passed_over) const {
  if (line.empty()) return std::nullopt;
  const std::string_view word = first_word(line, longest_near_miss(line[0]));
  if (word.size() < 3) return std::nullopt;
  const std::vector<std::string_view>& keywords = by_first_[letter_index(word[0])];
  const std::string_view* const keyword = near_miss(word, keywords);
  if (keyword == nullptr) return std::nullopt;
  if (!passed_over) return *keyword;
  for (const std::string_view name : keywords) {
    if (same_letters(word.substr(0, name.size()), name)) return std::nullopt;
  }
  return *keyword;
}

std::optional<std::string_view> TypoFinder::indented_keyword(std::string_view line) const {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  if (start == 0 || start == line.size() || letter_index(line[start]) >= 26) return std::nullopt;
  const std::string_view word = line.substr(start);
  for (const std::string_view keyword : by_first_[letter_index(word[0])]) {
    if (word.size() < keyword.size()) continue;
    // The keyword is the whole word: neither a letter nor a digit follows.
    const char after = word.size() > keyword.size() ? word[keyword.size()] : ' ';
    if (letter_index(after) >= 26 && !is_digit(after) &&
        same_letters(word.substr(0, keyword.size()), keyword)) {
      return keyword;
    }
  }
  return std::nullopt;
}

}  // namespace tolv::check
