/*
 * Runs a table of path names through check_name and compares both the NameProblem it finds and the
 * sentence name_problem_words makes from the same NameCheck. The wording is compared exactly, and
 * a name without a problem has to give empty words.
 */
#include "platform/name_problem.h"

#include <gtest/gtest.h>

namespace tolv::platform {
namespace {

TEST(NameProblem, TellsWhyANameCannotBeAFile) {
  const struct {
    const char* path;
    NameProblem problem;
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
    // For "com1.inc " the expected words lack the trailing blank, so the check must report the
    // trimmed component.
    const NameCheck check = check_name(c.path);
    EXPECT_EQ(check.problem, c.problem) << c.path;
    EXPECT_EQ(name_problem_words(check), c.words) << c.path;
  }
}

}  // namespace
}  // namespace tolv::platform
