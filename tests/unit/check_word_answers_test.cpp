#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/recorder.h"
#include "check/typo_finder.h"
#include "check/word_answers.h"

namespace tolv::check {
namespace {

// Lines whose first words the cache keys, answers itself, or must leave to
// the finder.
std::vector<std::string> lines_to_ask() {
  std::vector<std::string> lines = {
      "NetMial c:\\mail",
      "netmial",
      "NETMIAL;",
      "NetMial2 x",
      "NetMail c:\\mail",
      "Pointt 1",
      "Point 1",
      "Piont",
      "Ssyop Jane",
      "Akaa",
      "Aka",
      "Ak",
      "A",
      "",
      "; comment",
      "2:250/300",
      "\xef\xbb\xbfNetMial",
      "Net\xe9Mial",
      "PrivateNte 900",
      "Privatenetxxxxxx",                // sixteen letters: the most the cache holds
      "PrivateNetxxxxxxx 1",             // seventeen
      "Adddressssssssssssssssssssssss",  // far longer
      "Abcdefghijklmnop",
      "Abcdefghijklmnopq",
      "Abcdefghijklmnop9",
      // Around the longest near miss a first letter allows.
      "Systemxx Jane",
      "Systemxxx Jane",
      "PrivateNetxx",
      "PrivateNetxxx",
      "Zonexx",
  };
  // Every word one edit from a keyword, in two cases: more words than the
  // cache has room for, so that many share an entry and turn each other
  // out.
  for (const std::string_view name : keyword_names()) {
    const std::string keyword(name);
    lines.push_back(keyword + " value");
    for (std::size_t at = 0; at <= keyword.size(); ++at) {
      std::vector<std::string> words;
      if (at < keyword.size()) {
        words.push_back(keyword.substr(0, at) + keyword.substr(at + 1));
        for (const char c : {'a', 'e', 'q'}) {
          words.push_back(keyword.substr(0, at) + c + keyword.substr(at + 1));
        }
      }
      if (at + 1 < keyword.size()) {
        std::string swapped = keyword;
        std::swap(swapped[at], swapped[at + 1]);
        words.push_back(swapped);
      }
      for (const char c : {'e', 's', 'z'})
        words.push_back(keyword.substr(0, at) + c + keyword.substr(at));
      for (std::string& word : words) {
        lines.push_back(word + " value");
        for (char& c : word) c = static_cast<char>(c ^ 0x20);
        lines.push_back(word);
      }
    }
  }
  return lines;
}

TEST(CheckWordAnswers, AnswerAsTheFinderDoes) {
  const TypoFinder finder(keyword_names());
  WordAnswers answers(finder);
  const std::vector<std::string> lines = lines_to_ask();
  ASSERT_GT(lines.size(), 1024u);
  // Each line twice, forwards, backwards and forwards again: answers from
  // the finder, from the cache, from entries another word has taken in
  // between, and, in the first pass, across each growth of the table.
  for (int pass = 0; pass < 3; ++pass) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[pass == 1 ? lines.size() - 1 - i : i];
      for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(answers.near_keyword_passed_over(line), finder.near_keyword_passed_over(line))
            << "pass " << pass << ": " << line;
      }
    }
  }
}

// Indented lines that start alike up to their first word, or not quite,
// and that share entries: the answers keep the lines of one length
// together, so each line comes again 64 and 128 bytes longer, and a long
// word meets short lines.
std::vector<std::string> indented_lines_to_ask() {
  std::vector<std::string> lines = {
      "  PrivateNetPrivateNetPrivateNetPrivateNetPrivateNetPrivateNetPrivateNet",
      "   ",
      "\t",
      "  ; System in a comment",
      "  2Zone",
      "",
  };
  for (const std::string_view name : keyword_names()) {
    const std::string keyword(name);
    for (const std::string& word :
         {keyword, keyword.substr(0, keyword.size() - 1), keyword + "s"}) {
      for (const char* after : {"", " ", "\t", "7", ";", "\x80", "q"}) {
        for (const char* blanks : {" ", "\t ", "   "}) {
          const std::string line = std::string(blanks) + word + after;
          for (const int longer : {0, 64, 128}) {
            lines.push_back(
                line + std::string(static_cast<std::size_t>(longer), *after == '\0' ? 'x' : ' '));
          }
        }
      }
    }
  }
  return lines;
}

TEST(CheckIndentAnswers, AnswerAsTheFinderDoes) {
  const TypoFinder finder(keyword_names());
  IndentAnswers answers(finder);
  const std::vector<std::string> lines = indented_lines_to_ask();
  for (int pass = 0; pass < 3; ++pass) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[pass == 1 ? lines.size() - 1 - i : i];
      for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(answers.indented_keyword(line), finder.indented_keyword(line))
            << "pass " << pass << ": '" << line << "'";
      }
    }
  }
}

// A line of the same length as one answered, and unlike it in a single byte
// of the start that decides, has its own answer: at every length of that
// start, each byte of it is looked at.
TEST(CheckIndentAnswers, EveryByteOfTheStartCounts) {
  const TypoFinder finder(keyword_names());
  IndentAnswers answers(finder);
  for (const std::string keyword : {"Zone", "Hold", "PrivateNet"}) {
    for (std::size_t blanks = 1; blanks <= 14; ++blanks) {
      const std::string line = std::string(blanks, ' ') + keyword + " x";
      const std::size_t start = blanks + keyword.size() + 1;  // blanks, word, the byte after
      for (std::size_t at = 0; at < start; ++at) {
        std::string unlike = line;
        unlike[at] = at < blanks ? 'x' : '7';
        ASSERT_EQ(answers.indented_keyword(line), std::optional<std::string_view>(keyword))
            << "'" << line << "'";
        EXPECT_EQ(answers.indented_keyword(unlike), std::nullopt) << "'" << unlike << "'";
      }
    }
  }
}

}  // namespace
}  // namespace tolv::check
