// The near-miss finder's latest answers, by first word: a configuration
// repeats its few words many times, and the finder is the dearest part of
// the lines it is asked about.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    const std::size_t bound = std::min(line.size(), kLongest);
    for (; size < bound; ++size) {
      const auto letter = static_cast<unsigned char>(line[size] | 0x20);
      if (static_cast<unsigned char>(letter - 'a') > 'z' - 'a') break;
      word[size / 8] = word[size / 8] << 8 | letter;
    }
    if (size > finder_.longest_near_miss()) return std::nullopt;
    // Words the integers cannot hold, and lines of no word, are the finder's.
    if (size == kLongest || size == 0 ||
        (size < line.size() && line[size] >= '0' && line[size] <= '9')) {
      return finder_.near_keyword_passed_over(line);
    }
    const std::uint64_t mixed = (word[0] * kMix ^ word[1]) * kMix;
    const Entry& entry = table_[static_cast<std::size_t>(mixed >> shift_)];
    // Word by word: compared as arrays, the words may cost a call to memcmp.
    if (entry.size != size || ((entry.word[0] ^ word[0]) | (entry.word[1] ^ word[1])) != 0) {
      return ask(mixed, word, line.substr(0, size));
    }
    return entry.answer;
  }

 private:
  static constexpr std::size_t kLongest = 16;  // what two integers hold
  // Indexed by the mix's top bits. A run starts small, as most
  // configurations have few words and a large table costs a run its
  // zeroing and its pages; the table grows while more than one entry in
  // kSpread is taken, up to room enough that the few dozen words of a
  // large configuration seldom share an entry.
  static constexpr unsigned kFirstBits = 6;
  static constexpr unsigned kMostBits = 10;
  static constexpr std::size_t kSpread = 16;
  static constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15;
  using Word = std::array<std::uint64_t, 2>;
  struct Entry {
    Word word{};
    std::uint8_t size = 0;  // none is kept for an empty word
    std::optional<std::string_view> answer;
  };

  // Keeps the finder's answer for `word`, in a larger table, which starts
  // empty, where the words have come to fill too much of this one.
  [[gnu::noinline]] std::optional<std::string_view> ask(std::uint64_t mixed, const Word& word,
                                                        std::string_view text) {
    Entry* entry = &table_[static_cast<std::size_t>(mixed >> shift_)];
    if (entry->size == 0 && ++taken_ * kSpread > table_.size() && shift_ > 64 - kMostBits) {
      table_.assign(table_.size() * 2, Entry{});
      --shift_;
      taken_ = 1;
      entry = &table_[static_cast<std::size_t>(mixed >> shift_)];
    }
    entry->word = word;
    entry->size = static_cast<std::uint8_t>(text.size());
    entry->answer = finder_.near_keyword_passed_over(text);
    return entry->answer;
  }

  const TypoFinder& finder_;
  std::vector<Entry> table_ = std::vector<Entry>(std::size_t{1} << kFirstBits);
  unsigned shift_ = 64 - kFirstBits;
  std::size_t taken_ = 0;  // entries that hold a word
};

// The finder's latest answers for indented lines, each for the lines that
// start alike up to the byte after their first word, which is all that
// decides the answer; kept by the line's length, so that a few lines
// indented in turn each keep theirs. Comparing a line's start costs less
// than the finder's test, and a configuration that indents its lines
// repeats them.
class IndentAnswers {
 public:
  explicit IndentAnswers(const TypoFinder& finder) : finder_(finder) {}
  IndentAnswers(const IndentAnswers&) = delete;  // it keeps the finder by reference
  IndentAnswers& operator=(const IndentAnswers&) = delete;

  // What the finder's indented_keyword(line) answers, valid until the next call.
  const std::optional<std::string_view>& indented_keyword(std::string_view line) {
    const std::optional<std::string_view>* const known = kept(line);
    return known != nullptr ? *known : answer(line);
  }

  // The answer kept for lines that start as `line` does, found without a
  // call; nullptr where there is none, or where finding it needs one: then
  // answer(line) tells. Valid until answer is called.
  const std::optional<std::string_view>* kept(std::string_view line) const {
    const Entry& entry = entries_[line.size() % entries_.size()];
    const std::size_t size = entry.start.size();
    // A shorter line wraps round to more than any spare.
    if (line.size() - size > entry.spare) return nullptr;
    const char* const a = line.data();
    const char* const b = entry.start.data();
    // Two loads a side, which overlap: a start is mostly a few blanks and
    // a keyword, and a call to memcmp costs more than the compare.
    if (size >= 8 && size <= 16) {
      const bool alike =
          ((load<std::uint64_t>(a) ^ load<std::uint64_t>(b)) |
           (load<std::uint64_t>(a + size - 8) ^ load<std::uint64_t>(b + size - 8))) == 0;
      return alike ? &entry.answer : nullptr;
    }
    if (size >= 4 && size < 8) {
      const bool alike =
          ((load<std::uint32_t>(a) ^ load<std::uint32_t>(b)) |
           (load<std::uint32_t>(a + size - 4) ^ load<std::uint32_t>(b + size - 4))) == 0;
      return alike ? &entry.answer : nullptr;
    }
    return nullptr;
  }

  // What the finder answers for `line`, kept for the lines that start
  // alike.
  const std::optional<std::string_view>& answer(std::string_view line) {
    Entry& entry = entries_[line.size() % entries_.size()];
    const std::size_t size = entry.start.size();
    const bool alike =
        line.size() - size <= entry.spare && std::string_view(line.data(), size) == entry.start;
    return alike ? entry.answer : ask(entry, line);
  }

 private:
  template <typename Word>
  static Word load(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }

  struct Entry {
    std::string start;
    // How many bytes a line answered may have past `start`: none where the
    // word ends the line.
    std::size_t spare = 0;
    std::optional<std::string_view> answer;  // at first, that of the empty line
  };

  const std::optional<std::string_view>& ask(Entry& entry, std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && (line[end] == ' ' || line[end] == '\t')) ++end;
    while (end < line.size() && static_cast<unsigned char>((line[end] | 0x20) - 'a') < 26) ++end;
    entry.spare = end == line.size() ? 0 : std::string_view::npos / 2;
    entry.start.assign(line.substr(0, end + 1));
    entry.answer = finder_.indented_keyword(line);
    return entry.answer;
  }

  const TypoFinder& finder_;
  std::array<Entry, 64> entries_{};
};

}  // namespace tolv::check
