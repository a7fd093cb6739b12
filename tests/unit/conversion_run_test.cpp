#include "run/conversion_run.h"

#include <gtest/gtest.h>

#include "config/config_reader.h"
#include "fake_host.h"

namespace tolv {
namespace {

const char kBanner[] =
    "Tolvane Control File Convertor Version 2.60\r\n"
    "Converts Tolvane.Evt and Tolvane.Cfg into Tolvane.Prm and Mail.Sys\r\n\r\n";

const char kCompleteConfig[] =
    "System My BBS\nSysop Jim\nAddress 1:234/5\n"
    "NetMail M:\\Mail\nNetFile M:\\In\nHold M:\\Hold\n";

struct RunFixture {
  testing::FakeHost host;
  RunFixture() {
    host.add_drive('M');
    for (const char* dir : {"M:\\Mail", "M:\\In", "M:\\Hold", "M:\\Zido"}) host.add_directory(dir);
  }
  int run() {
    try {
      run_conversion(host);
    } catch (const testing::ProcessExit& exit) {
      return exit.status;
    }
    ADD_FAILURE() << "run_conversion returned";
    return -1;
  }
};

TEST(ConfigDir, ChosenFromTheEnvironmentUnlessTheCfgIsHere) {
  const struct {
    const char* name;
    const char* variable;
    const char* value;
    bool cfg_here;
    std::optional<std::string> config_dir;
  } cases[] = {
      {"unset", nullptr, nullptr, false, std::nullopt},
      {"set", "TOLVANE", "m:\\zido ", false, "M:\\Zido\\"},
      {"any letter case", "tolvane", "m:\\zido", false, "M:\\Zido\\"},
      {"empty value", "Tolvane", "", false, "\\"},
      {"ends in a slash", "TOLVANE", "m:/zido/", false, "M:/Zido/"},
      {"leading blanks kept", "TOLVANE", "  x", false, "  X\\"},
      {"cfg in the current directory wins", "TOLVANE", "m:\\zido", true, std::nullopt},
  };
  for (const auto& c : cases) {
    testing::FakeHost host;
    if (c.variable) host.set_env(c.variable, c.value);
    if (c.cfg_here) host.add_file("TOLVANE.CFG", "");
    ConversionState state;
    choose_config_dir(host, state);
    EXPECT_EQ(state.config_dir, c.config_dir) << c.name;
  }
}

TEST(ConversionRun, CompleteRunWritesBothFilesAndEndsWithStatusZero) {
  RunFixture f;
  f.host.set_env("TOLVANE", "m:\\zido");
  f.host.add_file("M:\\Zido\\Tolvane.Evt", "System From Evt\nAka 2:345/6\n");
  f.host.add_file("M:\\Zido\\Tolvane.Cfg", kCompleteConfig);
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.host.err, kBanner);
  EXPECT_EQ(f.host.out,
            "System: My BBS\r\nSysop:  Jim\r\n"
            "Address 2:345/6.0\r\nAddress 1:234/5.0\r\n"
            "Net Mailpath M:\\Mail\\\r\nNet Filepath M:\\In\\\r\n\r\n"
            "Version 16 Control file successfully written\r\n"
            "vQLT 1.30 or above is required to use it\r\n\r\n"
            "MAIL.SYS file successfully written\r\n");
  EXPECT_EQ(f.host.file("M:\\Zido\\Tolvane.Prm").size(), 765u);
  EXPECT_EQ(f.host.file("M:\\Zido\\Mail.Sys").size(), 174u);
  EXPECT_EQ(f.host.opened,
            (std::vector<std::string>{"M:\\Zido\\Tolvane.Evt", "M:\\Zido\\Tolvane.Cfg"}));
}

TEST(ConversionRun, NothingToReadStopsIncomplete) {
  RunFixture f;
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(f.host.out,
            "Address 1:65535/65535.0\r\n\r\n"
            "\r\r\nNot enough information to establish Netmail session\r\n");
  EXPECT_FALSE(f.host.has_file("Tolvane.Prm"));
}

TEST(ConversionRun, ErrorStops) {
  using platform::WriteStage;
  const struct {
    const char* name;
    std::string extra_config;
    const char* failing_file;
    WriteStage outcome;
    const char* message;
    bool prm_written;
    bool mail_sys_written;
  } cases[] = {
      {"prm open", "", "Tolvane.Prm", WriteStage::open_failed, "Unable to open TOLVANE.PRM", false,
       false},
      {"prm write", "", "Tolvane.Prm", WriteStage::write_failed,
       "Could not write control file data to TOLVANE.PRM", false, false},
      {"mail.sys open", "", "Mail.Sys", WriteStage::open_failed, "Could not open MAIL.SYS", true,
       false},
      {"mail.sys write", "", "Mail.Sys", WriteStage::write_failed,
       "Unable to write data to MAIL.SYS", true, false},
      // M:\ and 76 letters and the appended backslash: 80 characters.
      {"netmail too long", "NetMail M:\\" + std::string(76, 'a') + "\n", nullptr,
       WriteStage::written, "Net Mailpath is too long for MAIL.SYS (79 characters at most)", false,
       false},
      {"netfile too long", "NetFile M:\\" + std::string(76, 'a') + "\n", nullptr,
       WriteStage::written, "Net Filepath is too long for MAIL.SYS (79 characters at most)", false,
       false},
      {"79 characters fit", "NetMail M:\\" + std::string(75, 'a') + "\n", "Mail.Sys",
       WriteStage::write_failed, "Unable to write data to MAIL.SYS", true, false},
  };
  for (const auto& c : cases) {
    RunFixture f;
    f.host.add_directory("M:\\" + std::string(76, 'a'));
    f.host.add_directory("M:\\" + std::string(75, 'a'));
    f.host.add_file("Tolvane.Cfg", kCompleteConfig + c.extra_config);
    if (c.failing_file) f.host.fail_writes(c.failing_file, c.outcome);
    EXPECT_EQ(f.run(), 1) << c.name;
    const std::string expected_end = "\r\r\n" + std::string(c.message) + "\r\n";
    ASSERT_GE(f.host.out.size(), expected_end.size()) << c.name;
    EXPECT_EQ(f.host.out.substr(f.host.out.size() - expected_end.size()), expected_end) << c.name;
    EXPECT_EQ(f.host.has_file("Tolvane.Prm"), c.prm_written) << c.name;
    EXPECT_EQ(f.host.has_file("Mail.Sys"), c.mail_sys_written) << c.name;
  }
}

TEST(ConversionRun, StorageThatCannotBeAllocatedStopsTheRun) {
  struct StarvedHost : testing::FakeHost {
    platform::OpenedInput open_input(const std::string&) override { throw std::bad_alloc(); }
  };
  StarvedHost host;
  int status = -1;
  try {
    run_conversion(host);
  } catch (const testing::ProcessExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(host.out, "\r\r\nNot enough memory to go on with the conversion\r\n");
}

}  // namespace
}  // namespace tolv
