/*
 * Runs tables of names through the checks for names that cannot be a local file. check_name takes
 * a whole path and returns a problem plus a detail, which name_problem_words turns into a sentence
 * for the user. is_device_name and check_component look at one component, while classify_name
 * takes components that are already split and gives a NameKind. The last test repeats the path
 * checks with the lead bytes of a two-byte code page, since those decide where a character, and so
 * a component, ends.
 */
#include "platform/name_problem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"

namespace tolv::platform {
namespace {

using Parts = std::vector<std::string>;

TEST(NameProblem, TellsWhyANameCannotBeAFile) {
  const struct {
    const char* path;
    NameProblem problem;
    // Empty when there is no problem. Otherwise the sentence quotes what is at fault: a carriage
    // return becomes \x0D, and "com1.inc " is quoted without its trailing space.
    const char* words;
  } cases[] = {
      {"m:\\mail\\hold", NameProblem::none, ""},
      {"inc\\akas.inc", NameProblem::none, ""},
      {"\\\\server\\share\\dir\\akas.inc", NameProblem::network,
       "it is a network (UNC) name, \\\\server\\share"},
      {"//server/share", NameProblem::network, "it is a network (UNC) name, \\\\server\\share"},
      {"\\\\?\\T:\\p1\\akas.inc", NameProblem::none, ""},
      {"\\\\.\\T:\\p1\\mail", NameProblem::none, ""},
      {"m:\\mail\\a<b.inc", NameProblem::forbidden_character,
       "it is a name Windows cannot have: it holds <"},
      {"m:\\ma|l\\hold", NameProblem::forbidden_character,
       "it is a name Windows cannot have: it holds |"},
      {"mail\\*", NameProblem::forbidden_character, "it is a name Windows cannot have: it holds *"},
      {"akas.inc\r", NameProblem::control_character,
       "it is a name Windows cannot have: it holds the control character \\x0D"},
      {"m:\\inc\\NUL", NameProblem::device,
       "NUL is a Windows device name, never a file or directory"},
      {"com1.inc ", NameProblem::device,
       "com1.inc is a Windows device name, never a file or directory"},
      // A device name above the last component is a directory like any other.
      {"m:\\con\\akas.inc", NameProblem::none, ""},
      {"m:\\inc\\nul\\", NameProblem::none, ""},
  };
  for (const auto& c : cases) {
    const NameCheck check = check_name(c.path);
    EXPECT_EQ(check.problem, c.problem) << c.path;
    EXPECT_EQ(name_problem_words(check), c.words) << c.path;
  }
}

// What counts is the part before the first period, in either case and without the spaces that end
// it: "NUL.tar.gz" is read as NUL and "con .txt" as con. A leading space makes it another name,
// and so does a further digit, as in LPT10.
TEST(NameProblem, DeviceNames) {
  const struct {
    const char* component;
    bool device;
  } cases[] = {
      {"CON", true},        {"con", true},       {"Con.Inc", true},    {"nul.txt", true},
      {"NUL.tar.gz", true}, {"aux", true},       {"PRN", true},        {"con .txt", true},
      {"COM1", true},       {"com9.log", true},  {"LPT1", true},       {"lpt9", true},
      {"CONIN$", true},     {"conout$.x", true}, {"COM0", false},      {"LPT10", false},
      {"COM", false},       {"CONSOLE", false},  {"xcon", false},      {" con", false},
      {"con_", false},      {"CONIN", false},    {"auxiliary", false}, {"NUL2", false},
      {"", false},          {"COM¹", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_device_name(c.component), c.device) << c.component;
}

// Control bytes up to 0x1F are refused along with the punctuation, but 0x7F and bytes above it
// pass, and so does a colon. The test asks just whether there is a problem, so either kind of bad
// character counts.
TEST(NameProblem, ForbiddenCharacters) {
  const struct {
    std::string component;
    bool forbidden;
  } cases[] = {
      {"a<b", true},       {"a>b", true},        {"say\"hi\"", true}, {"a|b", true},
      {"what?", true},     {"*.pkt", true},      {"tab\there", true}, {std::string("\x01x"), true},
      {"\x1f", true},      {"plain.txt", false}, {"a b", false},      {"sp\x7f", false},
      {"\xe4\xf6", false}, {"a:b", false},       {"[x]{y}", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_component(c.component).problem != NameProblem::none, c.forbidden)
        << c.component;
  }
}

TEST(NameProblem, ClassifiesNames) {
  const struct {
    Parts components;
    bool ends_in_separator;
    NameKind kind;
  } cases[] = {
      {{"mail", "inc.cfg"}, false, NameKind::ordinary},
      {{"mail", "CON"}, false, NameKind::device},
      {{"Con.Inc"}, false, NameKind::device},
      // Only the last part names a device, and not when a separator
      // follows it: then it is looked up as a directory.
      {{"aux", "inc.cfg"}, false, NameKind::ordinary},
      {{"nul"}, true, NameKind::ordinary},
      {{"mail", "a|b"}, false, NameKind::impossible},
      {{"a\x02", "inc"}, false, NameKind::impossible},
      {{"..", "inc"}, false, NameKind::ordinary},
      {{}, false, NameKind::ordinary},
  };
  for (const auto& c : cases) {
    // A bad character spoils the name in whichever part it stands, unlike a device name: "a\x02"
    // is the first of two parts and still makes the name impossible.
    EXPECT_EQ(classify_name(c.components, c.ends_in_separator), c.kind)
        << ::testing::PrintToString(c.components) << c.ends_in_separator;
  }
}

// Under code page 932 ポ is 83 7C and ソ 83 5C: their second bytes are | and
// a backslash, which only a byte-by-byte reading takes for characters of
// their own. Natively every byte is one.
TEST(NameProblem, StepsOverTheTwoByteCharactersOfTheCodePage) {
  const LeadBytes lead = testing::code_page_932().lead_bytes;
  const struct {
    // One literal below is split after \x5C because the C of CON is a hex digit and would be read
    // as part of the escape.
    std::string path;
    NameProblem in_932;
    std::string detail_in_932;
    NameProblem native;
    std::string native_detail;
  } cases[] = {
      {"T:\\jp\\\x83\x7C\\hold", NameProblem::none, "", NameProblem::forbidden_character, "|"},
      {"T:\\\x83\x7C|x", NameProblem::forbidden_character, "|", NameProblem::forbidden_character,
       "|"},
      {"T:\\\x83\x7C\x01", NameProblem::control_character, "\x01", NameProblem::control_character,
       "\x01"},
      {"T:\\\x83\x5C"
       "CON",
       NameProblem::none, "", NameProblem::device, "CON"},
      {"T:\\CON\\\x83\x5C", NameProblem::none, "", NameProblem::none, ""},
      {"T:\\inc\\CON.\x83\x7C", NameProblem::device, "CON.\x83\x7C",
       NameProblem::forbidden_character, "|"},
      {"\\\\srv\\\x83\x5C\\x", NameProblem::network, "\\\\srv\\\x83\x5C", NameProblem::network,
       "\\\\srv\\\x83"},
      {"T:\\a\x83", NameProblem::none, "", NameProblem::none, ""},
      {"T:\\a\xB0|", NameProblem::forbidden_character, "|", NameProblem::forbidden_character, "|"},
  };
  for (const auto& c : cases) {
    const NameCheck in_932 = check_name(c.path, lead);
    EXPECT_EQ(in_932.problem, c.in_932) << c.path;
    EXPECT_EQ(in_932.detail, c.detail_in_932) << c.path;
    const NameCheck native = check_name(c.path);
    // CON. followed by 83 7C shows the order of the checks: natively the | is reported although
    // the name is also a device, so bad characters come before device names.
    EXPECT_EQ(native.problem, c.native) << c.path;
    EXPECT_EQ(native.detail, c.native_detail) << c.path;
  }
  EXPECT_EQ(classify_name({"jp", "\x83\x7C"}, false, lead), NameKind::ordinary);
  EXPECT_EQ(classify_name({"jp", "\x83\x7C"}, false), NameKind::impossible);
}

}  // namespace
}  // namespace tolv::platform
