// The near-miss finder's latest answers, by folded first word: a
// configuration repeats its few words many times, and the finder is the
// dearest part of a line it is asked about.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "check/typo_finder.h"

namespace tolv::check {

class WordAnswers {
 public:
  explicit WordAnswers(const TypoFinder& finder) : finder_(finder) {}
  WordAnswers(const WordAnswers&) = delete;  // it keeps the finder by reference
  WordAnswers& operator=(const WordAnswers&) = delete;

  // What the finder's near_keyword_passed_over(line) answers.
  std::optional<std::string_view> near_keyword_passed_over(std::string_view line) {
    return answer(near_, line, 0, &TypoFinder::near_keyword_passed_over);
  }
  // What the finder's indented_keyword(line) answers.
  std::optional<std::string_view> indented_keyword(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    if (start == 0) return std::nullopt;
    return answer(indented_, line, start, &TypoFinder::indented_keyword);
  }

 private:
  // The finder finds nothing in a longer word; such a word is asked of it.
  static constexpr std::size_t kLongest = 16;
  static constexpr std::size_t kEntries = 256;  // an index of the mix's top byte
  static constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15;
  using Word = std::array<std::uint64_t, 2>;
  struct Entry {
    Word word{};
    std::uint8_t size = 0;  // none is kept for an empty word
    std::optional<std::string_view> answer;
  };
  using Table = std::array<Entry, kEntries>;
  using Question = std::optional<std::string_view> (TypoFinder::*)(std::string_view) const;

  // The answer to `ask` of a line whose word starts at `start`.
  std::optional<std::string_view> answer(Table& table, std::string_view line, std::size_t start,
                                         Question ask) {
    // The finder's word, folded: letters not followed by a digit. Kept in
    // two integers, not bytes, so that comparing it need not wait for stores.
    Word word{};
    std::size_t size = 0;
    for (; start + size < line.size(); ++size) {
      const char letter = static_cast<char>(line[start + size] | 0x20);
      if (letter < 'a' || letter > 'z') break;
      if (size == kLongest) return (finder_.*ask)(line);
      word[size / 8] |= std::uint64_t{static_cast<unsigned char>(letter)} << (size % 8 * 8);
    }
    const std::size_t end = start + size;
    if (size == 0 || (end < line.size() && line[end] >= '0' && line[end] <= '9')) {
      return (finder_.*ask)(line);
    }
    const std::uint64_t mixed = (word[0] * kMix ^ word[1]) * kMix;
    Entry& entry = table[static_cast<std::size_t>(mixed >> 56)];
    if (entry.size != size || entry.word != word) {
      entry.word = word;
      entry.size = static_cast<std::uint8_t>(size);
      entry.answer = (finder_.*ask)(line.substr(0, end));
    }
    return entry.answer;
  }

  const TypoFinder& finder_;
  Table near_{};
  Table indented_{};
};

}  // namespace tolv::check
