// The near-miss finder's latest answers, by first word: a configuration
// repeats its few words many times, and the finder is the dearest part of
// the lines it is asked about.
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
    // The word, folded, kept in two integers, not bytes, so that comparing
    // it need not wait for stores.
    Word word{};
    std::size_t size = 0;
    for (; size < line.size(); ++size) {
      const char letter = static_cast<char>(line[size] | 0x20);
      if (letter < 'a' || letter > 'z') break;
      if (size == kLongest) break;
      word[size / 8] |= std::uint64_t{static_cast<unsigned char>(letter)} << (size % 8 * 8);
    }
    if (size > finder_.longest_near_miss()) return std::nullopt;
    // Words the integers cannot hold, and lines of no word, are the finder's.
    if (size == kLongest || size == 0 ||
        (size < line.size() && line[size] >= '0' && line[size] <= '9')) {
      return finder_.near_keyword_passed_over(line);
    }
    const std::uint64_t mixed = (word[0] * kMix ^ word[1]) * kMix;
    Entry& entry = table_[static_cast<std::size_t>(mixed >> (64 - kIndexBits))];
    if (entry.size != size || entry.word != word) {
      entry.word = word;
      entry.size = static_cast<std::uint8_t>(size);
      entry.answer = finder_.near_keyword_passed_over(line.substr(0, size));
    }
    return entry.answer;
  }

 private:
  static constexpr std::size_t kLongest = 16;  // what two integers hold
  // Indexed by the mix's top bits: room enough that the few dozen words of
  // a configuration seldom share an entry.
  static constexpr unsigned kIndexBits = 10;
  static constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15;
  using Word = std::array<std::uint64_t, 2>;
  struct Entry {
    Word word{};
    std::uint8_t size = 0;  // none is kept for an empty word
    std::optional<std::string_view> answer;
  };

  const TypoFinder& finder_;
  std::array<Entry, std::size_t{1} << kIndexBits> table_{};
};

}  // namespace tolv::check
