#include <gtest/gtest.h>

#include "check/tolvcheck.h"
#include "failing_allocation.h"
#include "fake_host.h"
#include "platform/console.h"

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

// Too little memory gives no verdict, so not status 1, which says that
// tolvctl would stop. From the first failure on every allocation fails:
// the message must still come out whole.
TEST(CheckTolvcheck, OutOfMemoryIsExitStatusTwoWithItsMessage) {
  struct StarvingHost : testing::FakeHost {
    platform::OpenedInput open_input(const std::string&) override { return starve(); }
    platform::OpenedInput open_host_file(const std::string&) override { return starve(); }
    static platform::OpenedInput starve() {
      testing::fail_allocations = true;
      throw std::bad_alloc();
    }
  };
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--json"}, {"--effective"}, {"--dump", "Tolvane.Prm"}};
  for (const std::vector<std::string>& arguments : cases) {
    const std::string name = ::testing::PrintToString(arguments);
    StarvingHost host;
    host.add_file("Tolvane.Cfg", "System S\n");
    host.err.reserve(4096);  // its own writes must not allocate either
    int status = -1;
    try {
      status = run_tolvcheck(host, arguments);
    } catch (...) {
      ADD_FAILURE() << name << ": the out-of-memory stop let an exception out";
    }
    testing::fail_allocations = false;
    EXPECT_EQ(status, kExitOutOfMemory) << name;
    EXPECT_EQ(status, 2) << name;
    EXPECT_EQ(host.err, "tolvcheck: not enough memory" + std::string(platform::kNativeLineEnd))
        << name;
    EXPECT_EQ(host.out, "") << name;
  }
}

}  // namespace
}  // namespace tolv::check
