#include <gtest/gtest.h>

#include "check/effective_view.h"
#include "fake_host.h"
#include "platform/console.h"

namespace tolv::check {
namespace {

// Written with either line end, each line reads back as it was: the reader
// takes CR LF for a line end, so a line that ends in CR needs one more.
TEST(CheckEffectiveView, LinesReadBackAsTheyWere) {
  const struct {
    const char* text;
    const char* lf_build;
    const char* crlf_build;  // before '\n' becomes CR LF
  } cases[] = {
      {"System My BBS", "System My BBS\n", "System My BBS\n"},
      {"System Jane\r", "System Jane\r\r\n", "System Jane\r\n"},
      {"Sysop A\rB", "Sysop A\rB\n", "Sysop A\rB\n"},
      {"Sysop \t ", "Sysop \t \n", "Sysop \t \n"},
      {"", "\n", "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(effective_line(c.text, "\n"), c.lf_build) << c.text;
    EXPECT_EQ(effective_line(c.text, "\r\n"), c.crlf_build) << c.text;
  }
}

// The view after its header, with '\n' line ends whatever the build.
std::string body_of(const std::string& view) {
  std::string text;
  for (std::size_t at = 0; at < view.size(); ++at) {
    if (view.compare(at, platform::kNativeLineEnd.size(), platform::kNativeLineEnd) == 0) {
      text += '\n';
      at += platform::kNativeLineEnd.size() - 1;
    } else {
      text += view[at];
    }
  }
  return text.substr(text.find("\n\n") + 2);
}

// The last line of each setting, every Zone line and every stored address,
// in reading order and from the Include at its place; nothing else.
TEST(CheckEffectiveView, KeepsWhatTakesEffectInReadingOrder) {
  testing::FakeHost host;
  host.add_directory("Mail");
  host.add_file("Tolvane.Evt", "Sysop Evt\nAka 1:2/3\n");
  host.add_file("Tolvane.Cfg",
                "System A\nZone 2\nInclude More.Inc\nSystem B\r\nAka 7\nBoss 0/5\n"
                "Hold Mail\nHold Gone\nZone 3\n");
  host.add_file("More.Inc", "Sysop Inc\nAka 4/5\nPrivateNet 9\n");
  EXPECT_EQ(show_effective(host), 0);
  EXPECT_EQ(body_of(host.out),
            "; Tolvane.Evt:2\nAka 1:2/3\n"
            "; Tolvane.Cfg:2\nZone 2\n"
            "; More.Inc:1\nSysop Inc\n"
            "; More.Inc:2\nAka 4/5\n"
            "; More.Inc:3\nPrivateNet 9\n"
            "; Tolvane.Cfg:4\nSystem B\n"
            "; Tolvane.Cfg:8\nHold Gone\n"
            "; Tolvane.Cfg:9\nZone 3\n");
  EXPECT_NE(host.out.find("; 6 lines of 14 left out:"), std::string::npos) << host.out;
}

// The second reading must see what the first saw; a file that changed in
// between is said to have, and the view does not pass for good.
TEST(CheckEffectiveView, FilesChangedBetweenTheReadingsAreNamed) {
  class ChangingHost : public testing::FakeHost {
   public:
    platform::OpenedInput open_input(const std::string& path) override {
      if (path == "Tolvane.Cfg" && ++opens_ == 2) add_file(path, "System B\nSystem C\n");
      return FakeHost::open_input(path);
    }

   private:
    int opens_ = 0;
  } host;
  host.add_file("Tolvane.Cfg", "System A\n");
  EXPECT_EQ(show_effective(host), 1);
  EXPECT_NE(host.out.find("; the files changed while tolvcheck read them"), std::string::npos)
      << host.out;
}

}  // namespace
}  // namespace tolv::check
