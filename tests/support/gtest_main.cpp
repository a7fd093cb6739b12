// GoogleTest's main, for ctest: a run in which every test was skipped exits
// with 77, which SKIP_RETURN_CODE reports as Skipped, and each skip prints
// "SKIPPED: " and its reason on one line for the list of skips.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kSkipped = 77;

class SkipReasons : public testing::EmptyTestEventListener {
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (!result.skipped()) return;
    std::string reason = result.message();
    for (char& c : reason) {
      if (c == '\n') c = ' ';
    }
    if (reason.empty()) reason = "no reason given";
    std::printf("SKIPPED: %s\n", reason.c_str());
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest& tests = *testing::UnitTest::GetInstance();
  tests.listeners().Append(new SkipReasons);
  const int status = RUN_ALL_TESTS();
  if (status == 0 && tests.skipped_test_count() > 0 && tests.successful_test_count() == 0) {
    return kSkipped;
  }
  return status;
}
