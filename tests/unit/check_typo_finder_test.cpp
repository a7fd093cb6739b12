#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "check/recorder.h"
#include "check/typo_finder.h"

namespace tolv::check {
namespace {

// The reader's own keyword table.
const std::vector<std::string_view>& kNames = keyword_names();
const TypoFinder kFinder(kNames);

std::optional<std::string_view> near_keyword(std::string_view line) {
  return kFinder.near_keyword(line);
}
std::optional<std::string_view> indented_keyword(std::string_view line) {
  return kFinder.indented_keyword(line);
}

TEST(CheckTypoFinder, MisspeltKeywordsAreNearMisses) {
  const struct {
    const char* line;
    std::string_view keyword;
  } cases[] = {
      {"NetMial c:\\mail\\netmail", "NetMail"},  // two neighbours swapped
      {"Adress 2:250/300", "Address"},           // a letter dropped
      {"Addres 2:250/300", "Address"},
      {"Adddress 2:250/300", "Address"},  // a letter added
      {"NETMAEL c:\\mail", "NetMail"},    // a changed letter, any case
      {"Netfiel c:\\in", "NetFile"},
      {"NetFle c:\\in", "NetFile"},
      {"Sytem My BBS", "System"},
      {"Systen My BBS", "System"},
      {"Ssyop Jane", "Sysop"},  // the first two letters swapped
      {"Sysp Jane", "Sysop"},
      {"Inlcude Points.Inc", "Include"},
      {"Includ Points.Inc", "Include"},
      {"PrivatNet 900", "PrivateNet"},
      {"PrivateNte 900", "PrivateNet"},
      {"Hodl c:\\hold", "Hold"},
      {"Bos 250/300", "Boss"},
      {"Zoen 2", "Zone"},
      {"Pointt 2:250/300.1", "Point"},  // read as Point by the reader, but a near miss alone
      {"Piont 2:250/300.1", "Point"},
      {"Akaa 2:250/301", "Aka"},
      {"Aak 2:250/301", "Aka"},
      {"NetMial\tc:\\mail", "NetMail"},
      {"NetMial", "NetMail"},
      {"Adddress", "Address"},  // eight letters and nothing after them
      {"PrivateNte", "PrivateNet"},
      {"Adddress;", "Address"},
      {"PrivateNetxx 900", "PrivateNet"},  // the longest a near miss may be
      {"Systemxx Jane", "System"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> found = near_keyword(c.line);
    ASSERT_TRUE(found.has_value()) << c.line;
    EXPECT_EQ(*found, c.keyword) << c.line;
  }
}

// Lines of a real mailer configuration that are not meant for the converter:
// none of them may give a finding.
TEST(CheckTypoFinder, MailerLinesAreNotNearMisses) {
  const char* const lines[] = {
      "Baud 38400",
      "Port 1",
      "Busy ATH1|",
      "Zoom On",
      "Modem ATZ",
      "ModemTrans 0 115200 /X4",
      "Dial 1-212- 212-",
      "Nodelist c:\\nodelist",
      "NodeList c:\\nodelist",
      "Areas c:\\areas.bbs",
      "Area 1:234/5",
      "Log c:\\zido\\tolvane.log",
      "StatusLog c:\\zido\\tolvane.log",
      "Syslog c:\\log",
      "Password 1:234/5 SECRET",
      "Hangup ATH0|",
      "Hard38400",
      "Host zido",
      "Holiday 12-25",
      "Init ATZ|",
      "Inbound c:\\inbound\\",
      "Incoming c:\\incoming\\",
      "Exclude 1:234/5",
      "Prefix ATDT",
      "Print On",
      "PrivNet 900",
      "Reset ATZ|",
      "ReadHold Yes",
      "NetTic c:\\tic\\",
      "NetMon On",
      "NetMailDir c:\\mail",
      "Event All 00:00 06:00 Dynamic Mail",
      "SysPage 5",
      "SyncDelay 2",
      "Snoop \\pipe\\snoop",
      "Screen 25",
      "Sound On",
      "BoxSize 4096",
      "Banner Welcome",
      "Boxes 4",
      "Domain fidonet.org",
      "Answer ATA|",
      "About c:\\about.txt",
      "Application c:\\bbs\\run.bat",
      "AutoBaud",
      "Avail 00:00 24:00",
      "Extern c:\\bbs\\extern.bat",
      "ExtrnMail 255 EXTMAIL",
      "Gong",
      "Key !secret 1:234/5",
      "Macro 1 ATDT5551212|",
      "NoWazoo",
      "NoSEAlink",
      "Okfile c:\\zido\\okfile.lst",
      "PollTries 10",
      "PollDelay 600",
      "Timeout 45",
      "Tranx On",
      "Unattended",
      "Version7 c:\\nodelist",
      "Cost 1-212- 20 40",
      "Cursor On",
      "Downloads c:\\files\\",
      "Uploads c:\\upload\\",
      "Done",
      "None",
      "Tone",
      "Zone2",
      "Add 1",
      "Aux 2",
      "Ask",
      "Alt 1",
      "Sys",
      "Net",
      "; NetMial in a comment",
      "% Adress",
      "",
      "12 Adress",
      "NetMial2 c:\\mail",
      "Adddress9",  // a digit just past the first eight bytes
      "PrivatNet2",
      "PrivateNetPrivateNet",  // too long a word to be compared
      "PrivateNetxxx 900",     // a letter longer than the longest near miss
      "Systemxxx Jane",
  };
  for (const char* line : lines) {
    const std::optional<std::string_view> found = near_keyword(line);
    EXPECT_FALSE(found.has_value()) << "'" << line << "' taken for " << found.value_or("");
  }
}

TEST(CheckTypoFinder, ExactKeywordsInAnyCaseAreNotNearMisses) {
  for (const std::string_view keyword : kNames) {
    std::string upper(keyword);
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    EXPECT_FALSE(near_keyword(std::string(keyword) + " value")) << keyword;
    EXPECT_FALSE(near_keyword(upper + " value")) << upper;
  }
}

// A line that a keyword starts is that keyword's line to the reader.
TEST(CheckTypoFinder, NearMissesThatTheReaderTakesForKeywordLines) {
  const TypoFinder finder(kNames);
  const struct {
    const char* line;
    const char* keyword;  // nullptr: none
  } cases[] = {
      {"Pointt 2:250/300.1", nullptr},
      {"Piont 2:250/300.1", "Point"},
      {"Includes x", nullptr},
      {"Inlcude x", "Include"},
      {"AKAA 1:2/3", nullptr},
      {"NetMial x", "NetMail"},
      {"Holds x", nullptr},
      {"Hodl x", "Hold"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      EXPECT_EQ(finder.near_keyword_passed_over(c.line).value_or("(none)"),
                c.keyword ? c.keyword : "(none)")
          << c.line;
      EXPECT_TRUE(finder.near_keyword(c.line).has_value()) << c.line;
    }
  }
}

// What follows the word decides, whatever came before.
TEST(CheckTypoFinder, WhatFollowsTheWordDecides) {
  const TypoFinder finder(kNames);
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(finder.near_keyword("Adress2 x")) << round;
    EXPECT_EQ(finder.near_keyword("Adress x").value_or(""), "Address") << round;
    EXPECT_EQ(finder.near_keyword("ADRESS").value_or(""), "Address") << round;
    EXPECT_FALSE(finder.near_keyword("adress7")) << round;
  }
}

// Many words in turn: each answer is the one a finder that has seen no
// other line gives.
TEST(CheckTypoFinder, AnswersDoNotDependOnEarlierLines) {
  const TypoFinder finder(kNames);
  std::vector<std::string> lines;
  const std::string letters = "adeiklmnoprstyz";
  for (std::size_t i = 0; i < 1500; ++i) {
    std::string word;
    for (std::size_t at = 0, size = 3 + i % 9; at < size; ++at) {
      word += letters[(i * 31 + at * 7 + at * at) % letters.size()];
    }
    lines.push_back(word + " x");
  }
  // Words that differ past their first eight letters too.
  for (const char* line : {"Adress x", "NetMial x", "Sytem x", "Pointt x", "Zoen x", "Hodl x",
                           "PrivateNte x", "PrivateNzzz x", "PrivatNet x", "PrivatNezzz x"}) {
    lines.emplace_back(line);
  }
  for (std::size_t round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < lines.size(); i += 1 + round) {
      const TypoFinder fresh(kNames);
      EXPECT_EQ(finder.near_keyword(lines[i]), fresh.near_keyword(lines[i])) << lines[i];
    }
  }
}

// The first word ends at the first byte that is no ASCII letter: bytes
// beside the letters in ASCII, and bytes above it that fold to letters,
// end it; a digit there makes the line no near miss. Zoen is one edit from
// Zone, so a letter more makes it none.
TEST(CheckTypoFinder, TheFirstWordEndsAtTheFirstByteThatIsNoLetter) {
  const std::string ends = std::string("@[`{ ;\x7f\x80\xc1\xe1\xda\xfa\t", 13) + '\0';
  for (const std::string& start : {std::string("Zoen"), std::string("NetMial")}) {
    for (const char end : ends) {
      for (const std::string& rest : {std::string(), std::string("x"), std::string("12")}) {
        const std::string line = start + end + rest;
        EXPECT_TRUE(kFinder.near_keyword(line).has_value())
            << start << " + byte " << static_cast<int>(end);
      }
    }
    for (const char digit : {'0', '5', '9'}) EXPECT_FALSE(kFinder.near_keyword(start + digit));
    EXPECT_TRUE(kFinder.near_keyword(start).has_value()) << start;
  }
  for (const char letter : {'A', 'Z', 'a', 'z', 'q'}) {
    EXPECT_FALSE(kFinder.near_keyword(std::string("Zoen") + letter + " x")) << letter;
  }
  // More than 16 letters are no word worth comparing.
  EXPECT_FALSE(kFinder.near_keyword(std::string(17, 'a')));
}

TEST(CheckTypoFinder, IndentedKeywords) {
  const struct {
    const char* line;
    const char* keyword;  // nullptr: none
  } cases[] = {
      {" System My BBS", "System"},
      {"\tNetMail c:\\mail", "NetMail"},
      {"  \t hold c:\\hold", "Hold"},
      {"  Address 2:250/300", "Address"},
      {"System My BBS", nullptr},     // not indented
      {"  Systems are go", nullptr},  // a longer word
      {"  Baud 38400", nullptr},      // the mailer's own
      {"  ; System in a comment", nullptr},
      {"   ", nullptr},
      {"  Zone2", nullptr},
      {"\tZone", "Zone"},  // the keyword ends the line
      {"  zONE;2", "Zone"},
      {"  Zone\xe9", "Zone"},  // a byte above ASCII ends the word
      {"  Sysopp Jane", nullptr},
      {"  Sys", nullptr},  // shorter than the keywords it begins
      {"  2Zone", nullptr},
      {" \t", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> found = indented_keyword(c.line);
    if (c.keyword == nullptr) {
      EXPECT_FALSE(found.has_value()) << "'" << c.line << "' taken for " << found.value_or("");
    } else {
      EXPECT_EQ(found.value_or("(none)"), c.keyword) << "'" << c.line << "'";
    }
  }
}

// An indented line's keyword is its whole first word, whatever surrounds
// it: the finder agrees with that definition on every keyword and on words
// one letter off, before each byte that may follow.
TEST(CheckTypoFinder, IndentedKeywordIsTheWholeFirstWord) {
  const auto defined = [](std::string_view line) -> std::optional<std::string_view> {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == 0 || start == std::string_view::npos) return std::nullopt;
    std::size_t end = start;
    while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end])) &&
           static_cast<unsigned char>(line[end]) < 0x80) {
      ++end;
    }
    if (end < line.size() && line[end] >= '0' && line[end] <= '9') return std::nullopt;
    for (const std::string_view name : kNames) {
      std::string word(line.substr(start, end - start));
      std::string folded(name);
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (word == folded) return name;
    }
    return std::nullopt;
  };
  for (const std::string_view name : kNames) {
    const std::string keyword(name);
    std::vector<std::string> words = {keyword, keyword.substr(0, keyword.size() - 1), keyword + "s",
                                      "X" + keyword};
    for (std::string word : words) {
      for (int round = 0; round < 2; ++round) {
        for (const char* after : {"", " x", "\t", "7", ";", "\x80", "q"}) {
          for (const char* blanks : {"", " ", "\t ", "   "}) {
            const std::string line = std::string(blanks) + word + after;
            EXPECT_EQ(kFinder.indented_keyword(line), defined(line)) << "'" << line << "'";
          }
        }
        for (char& c : word) c = static_cast<char>(c ^ 0x20);
      }
    }
  }
}

}  // namespace
}  // namespace tolv::check
