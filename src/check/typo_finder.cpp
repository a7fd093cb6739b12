#include "check/typo_finder.h"

#include <algorithm>

#include "lines/block_bits.h"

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
  const bool short_keyword = keyword.size() < kShortKeyword;
  const std::size_t apart =
      std::max(word.size(), keyword.size()) - std::min(word.size(), keyword.size());
  if (keyword.size() < 2 || apart > (short_keyword ? 1 : 2)) return false;
  if (same_letter(word[0], keyword[1]) && same_letter(word[1], keyword[0])) return true;  // swapped
  return same_letter(word[0], keyword[0]) &&
         (!short_keyword || same_letter(word[1], keyword[1]) ||
          (keyword.size() > 2 && same_letter(word[1], keyword[2])));
}

std::uint32_t letters_of(std::string_view text) {
  std::uint32_t letters = 0;
  for (const char c : text) letters |= std::uint32_t{1} << letter_index(c);
  return letters;
}

}  // namespace

const TypoFinder::Keyword* TypoFinder::near_miss(std::string_view word,
                                                 const std::vector<Keyword>& keywords) {
  // Each letter that only one of the two has costs an edit, and a changed
  // letter at most two such: most words are turned away on that.
  const std::uint32_t letters = letters_of(word);
  // The first keyword one edit away, unless the word is a keyword.
  const Keyword* one_away = nullptr;
  for (const Keyword& keyword : keywords) {
    if (!may_be_near(word, keyword.name)) continue;
    if (same_letters(word, keyword.name)) return nullptr;
    const bool may_change = keyword.name.size() >= kShortKeyword;
    if (one_away == nullptr &&
        lines::count_bits(letters ^ keyword.letters) <= (may_change ? 2u : 1u) &&
        within(word, keyword.name, 1, may_change)) {
      one_away = &keyword;
    }
  }
  if (one_away != nullptr) return one_away;
  // Else the first two away, which only a longer keyword allows.
  for (const Keyword& keyword : keywords) {
    if (keyword.name.size() >= kShortKeyword && may_be_near(word, keyword.name) &&
        lines::count_bits(letters ^ keyword.letters) <= 4 && within(word, keyword.name, 2, true)) {
      return &keyword;
    }
  }
  return nullptr;
}

TypoFinder::TypoFinder(const std::vector<std::string_view>& keywords) {
  for (const std::string_view name : keywords) {
    if (name.empty()) continue;
    longest_ = std::max(longest_, name.size() + (name.size() < kShortKeyword ? 1 : 2));
    const Keyword keyword{name, letters_of(name)};
    by_first_[letter_index(name[0])].push_back(keyword);
    starting_[letter_index(name[0])].push_back(name);
    if (name.size() > 1 && !same_letter(name[1], name[0])) {
      by_first_[letter_index(name[1])].push_back(keyword);
    }
  }
}

std::optional<std::string_view> TypoFinder::near_keyword(std::string_view line,
                                                         bool passed_over) const {
  // The first word, of letters up to no digit; a longer one than longest_ is none.
  std::size_t end = 0;
  while (end < line.size() && end <= longest_ && letter_index(line[end]) < 26) ++end;
  const bool digit = end < line.size() && line[end] >= '0' && line[end] <= '9';
  if (end < 3 || end > longest_ || digit) return std::nullopt;
  const std::string_view word = line.substr(0, end);
  const std::vector<Keyword>& keywords = by_first_[letter_index(word[0])];
  const Keyword* const keyword = near_miss(word, keywords);
  if (keyword == nullptr) return std::nullopt;
  if (!passed_over) return keyword->name;
  for (const Keyword& start : keywords) {
    if (same_letters(word.substr(0, start.name.size()), start.name)) return std::nullopt;
  }
  return keyword->name;
}

std::optional<std::string_view> TypoFinder::indented_keyword(std::string_view line) const {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  if (start == 0 || start == line.size() || letter_index(line[start]) >= 26) return std::nullopt;
  const std::string_view word = line.substr(start);
  for (const std::string_view name : starting_[letter_index(word[0])]) {
    const std::size_t size = name.size();
    // The keyword is the whole word: neither a letter nor a digit follows.
    const char after = word.size() > size ? word[size] : ' ';
    if (word.size() >= size && letter_index(after) >= 26 && (after < '0' || after > '9') &&
        same_letters(word.substr(0, size), name)) {
      return name;
    }
  }
  return std::nullopt;
}

}  // namespace tolv::check
