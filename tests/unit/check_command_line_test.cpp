/*
 * Three tables drive parse_command_line, which turns a list of arguments into an Options value
 * holding an action, two flags, the files and an error text. The first table checks what good
 * command lines give, the second the exact error text of bad ones, and the third which action wins
 * when several compete. Each row is parsed afresh, so no row depends on another.
 */
#include <gtest/gtest.h>

#include "check/command_line.h"

namespace tolv::check {
namespace {

TEST(CheckCommandLine, ActionsAndFlags) {
  // After -- an argument is a file even if it looks like an option, so --dump -- --help dumps a
  // file named --help. A lone - is a file too, and files may stand on either side of --dump.
  const struct {
    std::vector<std::string> arguments;
    Action action;
    bool json, strict;
    std::vector<std::string> files;
  } cases[] = {
      {{}, Action::report, false, false, {}},
      {{"--json"}, Action::report, true, false, {}},
      {{"--strict", "--json"}, Action::report, true, true, {}},
      {{"--dump", "Tolvane.Prm", "Mail.Sys"},
       Action::dump,
       false,
       false,
       {"Tolvane.Prm", "Mail.Sys"}},
      {{"--json", "--dump", "a"}, Action::dump, true, false, {"a"}},
      {{"--dump", "--", "--odd-name"}, Action::dump, false, false, {"--odd-name"}},
      {{"--dump", "--", "--help"}, Action::dump, false, false, {"--help"}},
      {{"Tolvane.Prm", "--dump", "Mail.Sys"},
       Action::dump,
       false,
       false,
       {"Tolvane.Prm", "Mail.Sys"}},
      {{"--dump", "-"}, Action::dump, false, false, {"-"}},
      {{"--help"}, Action::help, false, false, {}},
      {{"-h"}, Action::help, false, false, {}},
      {{"--version"}, Action::version, false, false, {}},
      {{"--effective"}, Action::effective, false, false, {}},
      {{"--effective", "--effective"}, Action::effective, false, false, {}},
  };
  for (const auto& c : cases) {
    const Options options = parse_command_line(c.arguments);
    const std::string name = ::testing::PrintToString(c.arguments);
    // The parser's own error is added to the message, so a good row that is refused shows why.
    EXPECT_EQ(options.action, c.action) << name << ": " << options.error;
    EXPECT_EQ(options.json, c.json) << name;
    EXPECT_EQ(options.strict, c.strict) << name;
    EXPECT_EQ(options.files, c.files) << name;
  }
}

TEST(CheckCommandLine, UsageErrorsNameTheArgument) {
  // Where two arguments conflict, the text is the same in either order: --strict before or after
  // --dump gives one message. A -- with nothing after it still leaves --dump without a file.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-j"}, "unknown option '-j'"},
      {{"Tolvane.Cfg"}, "unexpected argument 'Tolvane.Cfg'; only --dump takes files"},
      {{"--dump"}, "--dump needs at least one file"},
      {{"--json", "--dump", "--"}, "--dump needs at least one file"},
      {{"--strict", "--dump", "a"}, "--strict has no meaning with --dump, which finds nothing"},
      {{"--dump", "a", "--strict"}, "--strict has no meaning with --dump, which finds nothing"},
      {{"--effective", "--json"}, "--effective takes no other option, and --json was given"},
      {{"--strict", "--effective"}, "--effective takes no other option, and --strict was given"},
      {{"--dump", "a", "--effective"}, "--effective takes no other option, and --dump was given"},
      {{"--effective", "Tolvane.Cfg"},
       "unexpected argument 'Tolvane.Cfg'; only --dump takes files"},
  };
  for (const auto& c : cases) {
    const Options options = parse_command_line(c.arguments);
    EXPECT_EQ(options.action, Action::usage_error) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options.error, c.error);
  }
}

// The answer never depends on where --help or --version stands.
TEST(CheckCommandLine, HelpWinsThenVersionWhereverTheyStand) {
  // In the last row --help stands after --, so it is a file name and cannot win; --version does.
  const struct {
    std::vector<std::string> arguments;
    Action action;
  } cases[] = {
      {{"--help", "--bogus"}, Action::help},
      {{"--bogus", "--help"}, Action::help},
      {{"--strict", "--dump", "-h"}, Action::help},
      {{"--version", "--help"}, Action::help},
      {{"--effective", "--json", "--help"}, Action::help},
      {{"stray", "--help"}, Action::help},
      {{"--json", "--version", "--bogus"}, Action::version},
      {{"--bogus", "--version"}, Action::version},
      {{"--dump", "--version", "--", "--help"}, Action::version},
  };
  for (const auto& c : cases) {
    // Only the action is compared, since these rows say nothing about the flags, files or error
    // that go with it.
    EXPECT_EQ(parse_command_line(c.arguments).action, c.action)
        << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace tolv::check
