// The near-miss finder's latest answers, by first word: a configuration
// repeats its few words many times, and the finder is the dearest part of a
// line it is asked about.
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

  // What finder.near_keyword_passed_over(line) answers.
  std::optional<std::string_view> near_keyword_passed_over(std::string_view line) {
    // The finder's first word, folded: letters not followed by a digit.
    Word word{};
    std::size_t size = 0;
    std::uint32_t hash = 0;
    for (; size < line.size(); ++size) {
      const char letter = static_cast<char>(line[size] | 0x20);
      if (letter < 'a' || letter > 'z') break;
      if (size == kLongest) return finder_.near_keyword_passed_over(line);
      word[size] = letter;
      hash = hash * 31 + static_cast<unsigned char>(letter);
    }
    if (size == 0 || (size < line.size() && line[size] >= '0' && line[size] <= '9')) {
      return finder_.near_keyword_passed_over(line);
    }
    Entry& entry = entries_[(hash ^ (hash >> 9)) % kEntries];
    if (entry.size != size || entry.word != word) {
      entry.word = word;
      entry.size = static_cast<std::uint8_t>(size);
      entry.answer = finder_.near_keyword_passed_over(line.substr(0, size));
    }
    return entry.answer;
  }

 private:
  // The finder finds nothing in a longer word; such a word is asked of it.
  static constexpr std::size_t kLongest = 16;
  static constexpr std::size_t kEntries = 512;
  using Word = std::array<char, kLongest>;
  struct Entry {
    Word word{};
    std::uint8_t size = 0;  // none is kept for an empty word
    std::optional<std::string_view> answer;
  };

  const TypoFinder& finder_;
  std::array<Entry, kEntries> entries_{};
};

}  // namespace tolv::check
