/*
 * Runs the command-line checker on a fake host holding a one-line Tolvane.Cfg and compares exit
 * status, output and error text. The first test sets the host's output to fail and expects that
 * failure to replace the run's own status. The second leaves the output working and expects the
 * run's own answer.
 */
#include <gtest/gtest.h>

#include "check/tolvcheck.h"
#include "fake_host.h"
#include "platform/native_text.h"

namespace tolv::check {
namespace {

// Output that never reached its reader ends the run with status 2 and says
// why on standard error, whatever the run would have answered.
TEST(CheckTolvcheck, LostOutputIsExitStatusTwoWithTheReason) {
  const struct {
    std::vector<std::string> arguments;
    platform::Failure failure;
    const char* reason;
  } cases[] = {
      {{}, platform::Failure::disk_full, "the disk is full"},
      {{"--json"}, platform::Failure::disk_full, "the disk is full"},
      {{"--json", "--dump", "Missing.Prm"},
       platform::Failure::closed_pipe,
       "the pipe is closed: nothing reads it any more"},
      {{"--help"}, platform::Failure::closed_pipe, "the pipe is closed: nothing reads it any more"},
      {{"--version"}, platform::Failure::other, "the system reported an error"},
  };
  for (const auto& c : cases) {
    const std::string name = ::testing::PrintToString(c.arguments);
    testing::FakeHost host;
    host.add_file("Tolvane.Cfg", "System S\n");
    host.out_failure = c.failure;
    EXPECT_EQ(run_tolvcheck(host, c.arguments), kExitNotWritten) << name;
    const std::string last_line = std::string("tolvcheck: the output could not be written: ") +
                                  c.reason + std::string(platform::kNativeLineEnd);
    // Without this guard a shorter error text would make the unsigned subtraction below wrap
    // round, and substr would throw instead of reporting a failed case.
    ASSERT_GE(host.err.size(), last_line.size()) << name;
    EXPECT_EQ(host.err.substr(host.err.size() - last_line.size()), last_line) << name;
  }
}

TEST(CheckTolvcheck, OutputThatArrivesKeepsItsStatus) {
  testing::FakeHost host;
  host.add_file("Tolvane.Cfg", "System S\n");
  // The same run as the first case above, so kExitWouldStop is the status that a lost output
  // hides.
  EXPECT_EQ(run_tolvcheck(host, {}), kExitWouldStop);
  EXPECT_EQ(host.err, "");
  EXPECT_NE(host.out.find("Findings"), std::string::npos);
}

}  // namespace
}  // namespace tolv::check
