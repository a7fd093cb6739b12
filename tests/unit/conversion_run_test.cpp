/*
 * Drives the whole conversion against a fake host and checks exit status, console output and
 * files. A run chooses its directory, reads Tolvane.Evt and then Tolvane.Cfg with its includes,
 * prints a summary, and writes Tolvane.Prm before Mail.Sys. It ends through a ProcessExit
 * exception carrying the status, so callers catch that instead of waiting for a return. The
 * expected texts depend on this order: what was printed or written before a stop stays, and
 * nothing later may appear. Hosts derived from FakeHost override a single call to bring about
 * failures in the middle of a run.
 */
#include "run/conversion_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "config/config_directory.h"
#include "config/config_reader.h"
#include "failing_allocation.h"
#include "fake_host.h"

namespace tolv {
namespace {

const char kBanner[] =
    "Tolvane Control File Convertor Version 2.60\r\n"
    "Converts Tolvane.Evt and Tolvane.Cfg into Tolvane.Prm and Mail.Sys\r\n\r\n";

// Holds just enough for a complete run. It ends with a line feed so that cases can append further
// lines, and its paths lack the final backslash to show that the program adds it.
const char kCompleteConfig[] =
    "System My BBS\nSysop Jim\nAddress 1:234/5\n"
    "NetMail M:\\Mail\nNetFile M:\\In\nHold M:\\Hold\n";

// Registers the drive and the directories that kCompleteConfig names, plus M:\Zido for the tests
// that set TOLVANE.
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
    // A normal return is itself a failure; -1 then differs from both statuses the tests expect, 0
    // and 1.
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

TEST(ConfigDir, TolvaneInCodePage932KeepsItsCharacters) {
  testing::FakeHost host;
  host.set_code_page(testing::code_page_932());
  host.set_env("TOLVANE", "t:\\jp\\\x95\x5c");  // 表, whose second byte is a backslash
  ConversionState state;
  EXPECT_EQ(choose_config_dir(host, state), ConfigDirChoice::tolvane);
  // The value already ends in byte 5C, but as the second half of a double-byte character. A check
  // of the last byte alone would take it for a separator and leave out the backslash that must
  // follow here.
  EXPECT_EQ(state.config_dir, std::optional<std::string>("T:\\Jp\\\x95\x5c\\"));
}

// A name the code page cannot show reaches the program as a look-alike
// (T:\Omega for T:\Ωmega): the run stops before it reads or writes anything.
TEST(ConfigDir, NamesTheCodePageCannotShowStopTheRun) {
  // A hidden TOLVANE matters only when it would be used, so a Tolvane.Cfg in the current directory
  // lifts that stop. The current directory is checked even though TOLVANE is set and readable in
  // that case.
  const struct {
    const char* name;
    bool hide_tolvane;
    bool hide_current_directory;
    bool cfg_here;
    std::optional<std::string> stop;
  } cases[] = {
      {"TOLVANE", true, false, false, "TOLVANE holds a character that code page 1252 cannot show"},
      {"TOLVANE not used", true, false, true, std::nullopt},
      {"current directory", false, true, false,
       "The current directory holds a character that code page 1252 cannot show"},
  };
  for (const auto& c : cases) {
    testing::FakeHost host;
    platform::CodePage code_page;
    code_page.number = 1252;
    host.set_code_page(code_page);
    host.set_env("TOLVANE", "t:\\omega");
    if (c.hide_tolvane) host.hide_environment("TOLVANE");
    if (c.hide_current_directory) host.hide_current_directory();
    if (c.cfg_here) host.add_file("Tolvane.Cfg", "");
    ConversionState state;
    EXPECT_EQ(name_not_shown(host, choose_config_dir(host, state)), c.stop) << c.name;
  }
}

TEST(ConversionRun, ATolvaneTheCodePageCannotShowWritesNothing) {
  RunFixture f;
  platform::CodePage code_page;
  code_page.number = 1252;
  f.host.set_code_page(code_page);
  f.host.set_env("TOLVANE", "m:\\zido");
  f.host.hide_environment("TOLVANE");
  // A complete configuration waits under the look-alike name, so a run that went on regardless
  // would succeed and write both files.
  f.host.add_file("M:\\Zido\\Tolvane.Cfg", kCompleteConfig);
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(f.host.out, "\r\r\nTOLVANE holds a character that code page 1252 cannot show\r\n");
  EXPECT_FALSE(f.host.has_file("M:\\Zido\\Tolvane.Prm"));
  EXPECT_FALSE(f.host.has_file("M:\\Zido\\Mail.Sys"));
}

TEST(ConversionRun, CompleteRunWritesBothFilesAndEndsWithStatusZero) {
  RunFixture f;
  f.host.set_env("TOLVANE", "m:\\zido");
  // The event file is read first, so its System line is replaced by the one in Tolvane.Cfg, while
  // its Aka stays as an additional address and is listed ahead of the main one.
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
  // The untouched default address is printed as unsigned 16-bit numbers, which turns -1 into
  // 65535. The summary still comes out before the stop, without lines for the settings that are
  // missing.
  EXPECT_EQ(f.host.out,
            "Address 1:65535/65535.0\r\n\r\n"
            "\r\r\nNot enough information to establish Netmail session\r\n");
  EXPECT_FALSE(f.host.has_file("Tolvane.Prm"));
}

TEST(ConversionRun, ErrorStops) {
  using platform::Failure;
  using platform::WriteStage;
  // A stop prints what failed and then an indented reason, which is left out for Failure::none. A
  // failure at Mail.Sys leaves the finished Tolvane.Prm in place, whereas a path that is too long
  // is caught before either file is written. The limit counts the added backslash: 3 + 75 + 1 = 79
  // characters pass, and that case lets the Mail.Sys write fail to show that the run got beyond
  // the length check.
  const struct {
    const char* name;
    std::string extra_config;
    const char* failing_file;
    WriteStage outcome;
    Failure failure;
    std::string end;  // the end of standard output
    bool prm_written;
    bool mail_sys_written;
  } cases[] = {
      {"prm open", "", "Tolvane.Prm", WriteStage::open_failed, Failure::in_use,
       "\r\r\nUnable to open TOLVANE.PRM\r\n  the file is in use by another program\r\n", false,
       false},
      {"prm write", "", "Tolvane.Prm", WriteStage::write_failed, Failure::disk_full,
       "\r\r\nCould not write control file data to TOLVANE.PRM\r\n  the disk is full\r\n", false,
       false},
      {"prm i/o error", "", "Tolvane.Prm", WriteStage::write_failed, Failure::write_error,
       "\r\r\nCould not write control file data to TOLVANE.PRM\r\n"
       "  it could not be written to its end\r\n",
       false, false},
      {"mail.sys open", "", "Mail.Sys", WriteStage::open_failed, Failure::is_directory,
       "\r\r\nCould not open MAIL.SYS\r\n  it is a directory\r\n", true, false},
      {"mail.sys write", "", "Mail.Sys", WriteStage::write_failed, Failure::other,
       "\r\r\nUnable to write data to MAIL.SYS\r\n  the system reported an error\r\n", true, false},
      {"no reason known", "", "Tolvane.Prm", WriteStage::open_failed, Failure::none,
       "\r\n\r\n\r\r\nUnable to open TOLVANE.PRM\r\n", false, false},
      // M:\ and 76 letters and the appended backslash: 80 characters.
      {"netmail too long", "NetMail M:\\" + std::string(76, 'a') + "\n", nullptr,
       WriteStage::written, Failure::none,
       "\r\n\r\r\nNet Mailpath is too long for MAIL.SYS (79 characters at most)\r\n", false, false},
      {"netfile too long", "NetFile M:\\" + std::string(76, 'a') + "\n", nullptr,
       WriteStage::written, Failure::none,
       "\r\n\r\r\nNet Filepath is too long for MAIL.SYS (79 characters at most)\r\n", false, false},
      {"79 characters fit", "NetMail M:\\" + std::string(75, 'a') + "\n", "Mail.Sys",
       WriteStage::write_failed, Failure::read_only,
       "\r\r\nUnable to write data to MAIL.SYS\r\n  the file is read-only\r\n", true, false},
  };
  for (const auto& c : cases) {
    RunFixture f;
    f.host.add_directory("M:\\" + std::string(76, 'a'));
    f.host.add_directory("M:\\" + std::string(75, 'a'));
    // The extra line comes last, so its NetMail or NetFile replaces the one in kCompleteConfig.
    f.host.add_file("Tolvane.Cfg", kCompleteConfig + c.extra_config);
    if (c.failing_file) f.host.fail_writes(c.failing_file, c.outcome, c.failure);
    EXPECT_EQ(f.run(), 1) << c.name;
    // Must be an ASSERT: with shorter output the subtraction below would wrap around and substr
    // would throw.
    ASSERT_GE(f.host.out.size(), c.end.size()) << c.name;
    EXPECT_EQ(f.host.out.substr(f.host.out.size() - c.end.size()), c.end) << c.name;
    EXPECT_EQ(f.host.has_file("Tolvane.Prm"), c.prm_written) << c.name;
    EXPECT_EQ(f.host.has_file("Mail.Sys"), c.mail_sys_written) << c.name;
  }
}

TEST(ConversionRun, ATemporaryFileLeftBehindIsNamedBeforeTheFilesOutcome) {
  using platform::Failure;
  using platform::WriteOutcome;
  using platform::WriteStage;
  // Returns a prepared outcome for one chosen path and passes other writes on to FakeHost, so a
  // leftover temporary file can be reported for either output file.
  struct LeavingHost : testing::FakeHost {
    std::string leaving;
    WriteOutcome outcome;
    WriteOutcome replace_file(const std::string& path, const unsigned char* data,
                              std::size_t size) override {
      if (path != leaving) return FakeHost::replace_file(path, data, size);
      // A prepared success must still store the file, or the outcome would claim a write that
      // never took place.
      if (outcome.stage == WriteStage::written) FakeHost::replace_file(path, data, size);
      return outcome;
    }
  };
  const std::string summary =
      "System: My BBS\r\nSysop:  Jim\r\nAddress 1:234/5.0\r\n"
      "Net Mailpath M:\\Mail\\\r\nNet Filepath M:\\In\\\r\n\r\n";
  const std::string prm_success =
      "Version 16 Control file successfully written\r\n"
      "vQLT 1.30 or above is required to use it\r\n\r\n";
  // The leftover is a notice, not an error: after a successful write the run goes on and ends with
  // 0. The notice stands directly before the success or failure lines of the file it belongs to,
  // so its place in the output differs between the cases.
  const struct {
    const char* name;
    const char* leaving;
    WriteStage stage;
    Failure failure;
    const char* leftover;
    std::string out;
    int status;
  } cases[] = {
      {"written all the same", "Tolvane.Prm", WriteStage::written, Failure::none, ".tolvctl-1.tmp",
       summary + "Could not remove the temporary file .tolvctl-1.tmp\r\n" + prm_success +
           "MAIL.SYS file successfully written\r\n",
       0},
      {"not replaced", "Mail.Sys", WriteStage::open_failed, Failure::in_use, ".tolvctl-2.tmp",
       summary + prm_success + "Could not remove the temporary file .tolvctl-2.tmp\r\n" +
           "\r\r\nCould not open MAIL.SYS\r\n  the file is in use by another program\r\n",
       1},
  };
  for (const auto& c : cases) {
    LeavingHost host;
    host.leaving = c.leaving;
    host.outcome = WriteOutcome{c.stage, c.failure, c.leftover, {}};
    host.add_drive('M');
    for (const char* dir : {"M:\\Mail", "M:\\In", "M:\\Hold"}) host.add_directory(dir);
    host.add_file("Tolvane.Cfg", kCompleteConfig);
    int status = -1;
    try {
      run_conversion(host);
    } catch (const testing::ProcessExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(host.out, c.out) << c.name;
  }
}

// A file whose reads fail once `good` bytes have been read.
class FailingInput : public platform::InputFile {
 public:
  FailingInput(std::string content, std::size_t good) : content_(std::move(content)), good_(good) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    // Failure is reported as -1, which differs from the 0 returned at the end of the content. The
    // check also keeps good_ - pos_ from wrapping below; content_.size() - pos_ cannot wrap
    // because pos_ advances by at most what is left.
    if (pos_ >= good_) return -1;
    const std::size_t n = std::min({size, good_ - pos_, content_.size() - pos_});
    content_.copy(buffer, n, pos_);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  platform::FileIdentity identity() const override { return {9, 9}; }

 private:
  std::string content_;
  std::size_t good_;
  std::size_t pos_ = 0;
};

// One input that cannot be opened for the given reason, or, with
// Failure::read_error, whose reads fail after its first line.
struct UnreadableInputHost : testing::FakeHost {
  std::string unreadable;
  platform::Failure failure = platform::Failure::none;
  platform::OpenedInput open_input(const std::string& path) override {
    if (path != unreadable) return FakeHost::open_input(path);
    // FakeHost::open_input is bypassed for this path, so the attempt has to be recorded here for
    // the test's look at opened.back().
    opened.push_back(path);
    if (failure != platform::Failure::read_error) return {nullptr, failure};
    // Opening succeeds and the error shows up only while reading. The first 10 bytes are exactly
    // "Aka 3:4/5" and its line feed, so one whole line arrives before the failure.
    return {std::make_unique<FailingInput>("Aka 3:4/5\nSysop Late\n", 10), platform::Failure::none};
  }
};

TEST(ConversionRun, AnInputThatExistsButCannotBeReadStopsTheRun) {
  using platform::Failure;
  // The include stands after all the settings, so the configuration would be complete without it
  // and a stop can come only from the unreadable file.
  const std::string complete_with_include = std::string(kCompleteConfig) + "Include Points.Inc\n";
  // Only not_found and not_regular let the run pass over an input; the other reasons listed end
  // it. The message names the file as it was opened, with the TOLVANE prefix for Tolvane.Cfg but
  // without it for an absolute include. Since reading comes before the summary, the stop message
  // is all that standard output holds.
  const struct {
    const char* name;
    const char* tolvane;  // TOLVANE, or nullptr
    std::string cfg;
    const char* unreadable;
    Failure failure;
    std::string out;  // nullptr-like empty: the run completes
  } cases[] = {
      {"include without permission", nullptr, complete_with_include, "Points.Inc",
       Failure::permission_denied, "\r\r\nUnable to read Points.Inc\r\n  permission denied\r\n"},
      {"event file in use", nullptr, kCompleteConfig, "Tolvane.Evt", Failure::in_use,
       "\r\r\nUnable to read Tolvane.Evt\r\n  the file is in use by another program\r\n"},
      {"read error in the middle", nullptr, complete_with_include, "Points.Inc",
       Failure::read_error,
       "\r\r\nUnable to read Points.Inc\r\n  it could not be read to its end\r\n"},
      {"configuration file, named with its prefix", "m:\\zido", kCompleteConfig,
       "M:\\Zido\\Tolvane.Cfg", Failure::other,
       "\r\r\nUnable to read M:\\Zido\\Tolvane.Cfg\r\n  the system reported an error\r\n"},
      {"absolute include, named as written", "m:\\zido",
       std::string(kCompleteConfig) + "Include M:\\Abs.Inc\n", "M:\\Abs.Inc",
       Failure::path_too_long, "\r\r\nUnable to read M:\\Abs.Inc\r\n  the path is too long\r\n"},
      {"missing include is passed over", nullptr, complete_with_include, "Points.Inc",
       Failure::not_found, ""},
      {"include of a directory is passed over", nullptr, complete_with_include, "Points.Inc",
       Failure::not_regular, ""},
  };
  for (const auto& c : cases) {
    UnreadableInputHost host;
    host.add_drive('M');
    for (const char* dir : {"M:\\Mail", "M:\\In", "M:\\Hold", "M:\\Zido"}) host.add_directory(dir);
    if (c.tolvane) host.set_env("TOLVANE", c.tolvane);
    host.add_file(c.tolvane ? "M:\\Zido\\Tolvane.Cfg" : "Tolvane.Cfg", c.cfg);
    host.unreadable = c.unreadable;
    host.failure = c.failure;
    int status = -1;
    try {
      run_conversion(host);
    } catch (const testing::ProcessExit& exit) {
      status = exit.status;
    }
    const std::string prm = c.tolvane ? "M:\\Zido\\Tolvane.Prm" : "Tolvane.Prm";
    if (c.out.empty()) {
      EXPECT_EQ(status, 0) << c.name;
      EXPECT_TRUE(host.has_file(prm)) << c.name;
      continue;
    }
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_EQ(host.out, c.out) << c.name;
    EXPECT_EQ(host.err, kBanner) << c.name;
    EXPECT_FALSE(host.has_file(prm)) << c.name;
    // Nothing after the unreadable file is read.
    EXPECT_EQ(host.opened.back(), c.unreadable) << c.name;
  }
}

TEST(ConversionRun, StorageThatCannotBeAllocatedStopsTheRun) {
  // The first attempt to open an input throws, so no drive or directory needs to be set up.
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

TEST(ConversionRun, TheOutOfMemoryStopAllocatesNothing) {
  // From the first failure on, every allocation fails: the message must
  // still come out whole, and the run end with the error status.
  struct StarvingHost : testing::FakeHost {
    platform::OpenedInput open_input(const std::string&) override {
      // Set only now, so that the host's setup and the start of the run can still allocate.
      testing::fail_allocations = true;
      throw std::bad_alloc();
    }
  };
  StarvingHost host;
  host.out.reserve(4096);  // its own writes must not allocate either
  int status = -1;
  try {
    run_conversion(host);
  } catch (const testing::ProcessExit& exit) {
    // Allocation has to work again before anything else happens in either handler, as the
    // assertions and their messages may need storage and the flag outlives this test.
    testing::fail_allocations = false;
    status = exit.status;
  } catch (...) {
    testing::fail_allocations = false;
    ADD_FAILURE() << "the out-of-memory stop let an exception out";
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(host.out, "\r\r\nNot enough memory to go on with the conversion\r\n");
}

}  // namespace
}  // namespace tolv
