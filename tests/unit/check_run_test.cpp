/*
 * Builds reports from configuration files held by a fake host and checks what they keep: settings
 * with the lines they override, findings with their places, the foreseen outcome and the choice of
 * the configuration directory. Each test starts from mail_host() and puts in its own Tolvane.Cfg.
 * Two tests also run the real conversion on a second host set up the same way, and compare its
 * exit status and the end of its output with the report. The two hosts are kept apart because the
 * conversion writes files and the report must not.
 */
#include "check/check_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "check/findings.h"
#include "check/recorder.h"
#include "fake_host.h"
#include "run/conversion_run.h"

namespace tolv::check {
namespace {

// Has all that a complete run needs and gives no finding of its own, so the tests can count
// exactly what they add. It is six lines long, so added lines start at 7; another line here would
// shift the line numbers expected below.
const char kComplete[] =
    "System My BBS\nSysop Jim\nAddress 1:234/5\n"
    "NetMail M:\\Mail\nNetFile M:\\In\nHold M:\\Hold\n";

// Holds the three directories that kComplete names and no configuration file.
testing::FakeHost mail_host() {
  testing::FakeHost host;
  host.add_drive('M');
  for (const char* dir : {"M:\\Mail", "M:\\In", "M:\\Hold"}) host.add_directory(dir);
  return host;
}

// The result refers into the report, which must outlive it. A missing setting throws, so the
// failure names it.
const Setting& setting(const Report& report, const std::string& name) {
  for (const Setting& each : report.settings) {
    if (each.name == name) return each;
  }
  throw std::runtime_error("no setting " + name);
}

// The report reads through the host but prints nothing and writes nothing:
// tolvctl's warnings become findings, and the files stay as they were.
TEST(CheckRun, PrintsAndWritesNothing) {
  testing::FakeHost host = mail_host();
  host.add_file("Tolvane.Cfg",
                std::string(kComplete) + "Zone 0\nHold M:\\Missing\nHold M:\\Hold\n");
  const Report report = build_report(host);
  EXPECT_EQ(host.out, "");
  EXPECT_EQ(host.err, "");
  EXPECT_FALSE(host.has_file("Tolvane.Prm"));
  EXPECT_FALSE(host.has_file("Mail.Sys"));
  EXPECT_TRUE(report.outcome.complete);
  ASSERT_EQ(report.findings.items.size(), 2u);
  EXPECT_EQ(report.findings.items[0].kind, FindingKind::illegal_zone);
  EXPECT_EQ(report.findings.items[0].at->line, 7u);
  EXPECT_EQ(report.findings.items[1].message,
            "Directory 'M:\\Missing' does not exist! Tolvane may fail to execute properly "
            "because of this!");
  EXPECT_EQ(report.findings.items[1].at->line, 8u);
}

// However many lines set a value, a few overridden lines and a count are kept.
TEST(CheckRun, KeepsTheLatestOverridesAndCountsThemAll) {
  testing::FakeHost host = mail_host();
  std::string config = kComplete;
  for (int i = 1; i <= 1000; ++i) config += "System Name " + std::to_string(i) + "\n";
  for (int i = 0; i < 500; ++i) config += "NetMial M:\\Mail\n";
  host.add_file("Tolvane.Cfg", config);
  const Report report = build_report(host);
  const Setting& system = setting(report, "System");
  EXPECT_EQ(system.value, "Name 1000");
  EXPECT_EQ(system.origin->line, 1006u);
  EXPECT_EQ(system.overridden.count, 1000u);
  ASSERT_EQ(system.overridden.items.size(), kKeptOverrides);
  // The kept lines run backwards from the winner: Name 999, 998, 997.
  EXPECT_EQ(system.overridden.items[0].value, "Name 999");
  EXPECT_EQ(system.overridden.items[0].at.line, 1005u);
  EXPECT_EQ(system.overridden.items[2].value, "Name 997");
  // The count goes on past the limit; only the list of findings stops there.
  EXPECT_EQ(report.findings.count, 500u);
  EXPECT_EQ(report.findings.items.size(), kKeptFindingsOfAKind);
}

// The kept lines keep their own texts and values as the lines grow and
// shrink, and a number is written as its text.
TEST(CheckRun, KeptLinesHoldTheirOwnTextsAsTheyGrowAndShrink) {
  testing::FakeHost host = mail_host();
  // Long and short values take turns, so text left over from a longer line would show in the
  // shorter one after it.
  host.add_file("Tolvane.Cfg", std::string(kComplete) +
                                   "System A long name of the board\nSystem B\nSystem Cc\n"
                                   "System D a name longer than any before it\nSystem E\n"
                                   "Zone -12\nZone 7\n");
  const Report report = build_report(host);
  const Setting& system = setting(report, "System");
  EXPECT_EQ(system.value, "E");
  EXPECT_EQ(system.origin->text, "System E");
  ASSERT_EQ(system.overridden.items.size(), kKeptOverrides);
  // Latest first, like the kept items; System A and My BBS are older and fall out. The loop below
  // reads one row for each kept override, so a larger kKeptOverrides needs more rows here.
  const char* const earlier[][2] = {
      {"D a name longer than any before it", "System D a name longer than any before it"},
      {"Cc", "System Cc"},
      {"B", "System B"}};
  for (std::size_t back = 0; back < kKeptOverrides; ++back) {
    EXPECT_EQ(system.overridden.items[back].value, earlier[back][0]);
    EXPECT_EQ(system.overridden.items[back].at.text, earlier[back][1]);
  }
  // kComplete has no Zone line, so the first of the two added here is the only one overridden.
  const Setting& zone = setting(report, "Zone");
  EXPECT_EQ(zone.value, "7");
  ASSERT_EQ(zone.overridden.items.size(), 1u);
  EXPECT_EQ(zone.overridden.items[0].value, "-12");
  EXPECT_EQ(zone.overridden.items[0].at.text, "Zone -12");
}

// A line that comes again, or another of the same length, gets the finding
// of its own words, however the lines before it were answered.
TEST(CheckRun, EachLineThatWasMeantForAKeywordNamesItsOwn) {
  testing::FakeHost host = mail_host();
  host.add_file("Tolvane.Cfg", std::string(kComplete) +
                                   "NetMial a\nNetMial a\nNetfiel a\nNetMial a\nNetMial b\n"
                                   "\tHold M:\\Hold\n\tHold M:\\Hold\n\tZone 2\nNetMial a\n"
                                   "NetMial2 a\n");
  const Report report = build_report(host);
  const struct {
    std::size_t line;
    FindingKind kind;
    std::string_view keyword;
  } expected[] = {
      {7, FindingKind::near_keyword, "NetMail"},   {8, FindingKind::near_keyword, "NetMail"},
      {9, FindingKind::near_keyword, "NetFile"},   {10, FindingKind::near_keyword, "NetMail"},
      {11, FindingKind::near_keyword, "NetMail"},  {12, FindingKind::indented_keyword, "Hold"},
      {13, FindingKind::indented_keyword, "Hold"}, {14, FindingKind::indented_keyword, "Zone"},
      {15, FindingKind::near_keyword, "NetMail"},
  };
  // Points into the report's list, which has to stay unchanged while these are in use.
  std::vector<const Finding*> found;
  for (const Finding& finding : report.findings.items) {
    if (finding.kind == FindingKind::near_keyword ||
        finding.kind == FindingKind::indented_keyword) {
      found.push_back(&finding);
    }
  }
  // Stops here on a mismatch, since the loop uses the size of one list to index the other.
  ASSERT_EQ(found.size(), std::size(expected));
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i]->at->line, expected[i].line) << i;
    EXPECT_EQ(found[i]->kind, expected[i].kind) << i;
    EXPECT_EQ(found[i]->keyword, expected[i].keyword) << i;
  }
}

// What the report says tolvctl would do is what tolvctl does on the same
// files: both files written, or the same stop message.
TEST(CheckRun, OutcomeIsTolvctls) {
  const struct {
    const char* name;
    std::string config;
    std::vector<std::string> missing;
  } cases[] = {
      {"complete", kComplete, {}},
      {"no hold line",
       "System S\nSysop O\nNetMail M:\\Mail\nNetFile M:\\In\n",
       {"the hold directory: there is no Hold line"}},
      {"missing netmail directory",
       "System S\nSysop O\nNetMail M:\\Gone\nNetFile M:\\In\nHold M:\\Hold\n",
       {"the netmail directory: 'M:\\Gone' (Tolvane.Cfg:3) does not exist"}},
      {"point without a private net",
       "System S\nSysop O\nPoint 1:234/5.6\nNetMail M:\\Mail\nNetFile M:\\In\nHold M:\\Hold\n",
       {"a private net for the point 1:234/5.6 (Tolvane.Cfg:3): no Boss or PrivateNet line "
        "gives one"}},
      {"zone 0",
       "Zone 0\nAddress 2/3\nSystem S\nSysop O\nNetMail M:\\Mail\nNetFile M:\\In\n"
       "Hold M:\\Hold\n",
       {"a nonzero zone for the main address 0:2/3.0 (Tolvane.Cfg:2)"}},
      {"nothing at all",
       "",
       {"the system name: there is no System line", "the operator name: there is no Sysop line",
        "the netmail directory: there is no NetMail line",
        "the inbound file directory: there is no NetFile line",
        "the hold directory: there is no Hold line"}},
      {"directory too long for Mail.Sys",
       std::string(kComplete) + "NetMail M:\\" + std::string(80, 'd') + "\n",
       {}},
  };
  for (const auto& c : cases) {
    testing::FakeHost checked = mail_host();
    // Exists on both hosts, so the last row is about the length of the path, 3 + 80 = 83
    // characters, and not about a missing directory.
    checked.add_directory("M:\\" + std::string(80, 'd'));
    checked.add_file("Tolvane.Cfg", c.config);
    const Report report = build_report(checked);
    std::vector<std::string> missing;
    for (const MissingPiece& piece : report.outcome.missing) missing.push_back(piece.words);
    EXPECT_EQ(missing, c.missing) << c.name;

    testing::FakeHost converted = mail_host();
    converted.add_directory("M:\\" + std::string(80, 'd'));
    converted.add_file("Tolvane.Cfg", c.config);
    // Stays -1 if the run comes back without ProcessExit, through which the fake host hands over
    // the exit status.
    int status = -1;
    try {
      run_conversion(converted);
    } catch (const testing::ProcessExit& exit) {
      status = exit.status;
    }
    // Compares only complete against not complete; which other status the run ended with is not
    // checked.
    EXPECT_EQ(status == kExitComplete, report.outcome.complete) << c.name;
    if (!report.outcome.complete) {
      // Only the end of the output is compared, as warnings may come before the stop message. A
      // report without a message gives "?" here, which fails the comparison instead of throwing.
      const std::string ending = "\r\r\n" + report.outcome.stop_message.value_or("?") + "\r\n";
      // With a shorter output the subtraction below would wrap round to a huge position and substr
      // would throw.
      ASSERT_GE(converted.out.size(), ending.size()) << c.name;
      EXPECT_EQ(converted.out.substr(converted.out.size() - ending.size()), ending) << c.name;
    }
  }
}

// An output that tolvctl could not replace ends its run with the open
// message and the reason; the report foresees it, stops at the same file,
// and still writes nothing.
TEST(CheckRun, ForeseesAnOutputThatCannotBeReplaced) {
  const struct {
    const char* name;
    const char* refused;    // refused with read_only, or nullptr
    const char* directory;  // a directory of an output's name, or nullptr
    std::optional<std::string> stop_message;
    std::optional<std::string> stop_reason;
    // The files the run gets to write, in order. Tolvane.Prm comes first, so a refusal there
    // leaves the list empty, while one at Mail.Sys leaves Tolvane.Prm in it.
    std::vector<std::string> writes;
  } cases[] = {
      {"fine", nullptr, nullptr, std::nullopt, std::nullopt, {"Tolvane.Prm", "Mail.Sys"}},
      {"read-only Tolvane.Prm",
       "TOLVANE.PRM",
       nullptr,
       "Unable to open TOLVANE.PRM",
       "the file is read-only",
       {}},
      {"Tolvane.Prm a directory",
       nullptr,
       "Tolvane.Prm",
       "Unable to open TOLVANE.PRM",
       "it is a directory",
       {}},
      {"read-only Mail.Sys",
       "mail.sys",
       nullptr,
       "Could not open MAIL.SYS",
       "the file is read-only",
       {"Tolvane.Prm"}},
  };
  // Both hosts of a case go through this, so that the report and the conversion start from the
  // same state.
  const auto set_up = [](testing::FakeHost& host, const auto& c) {
    host.add_file("Tolvane.Cfg", kComplete);
    if (c.refused) host.refuse_replace(c.refused);
    if (c.directory) host.add_directory(c.directory);
  };
  for (const auto& c : cases) {
    testing::FakeHost checked = mail_host();
    set_up(checked, c);
    const Report report = build_report(checked);
    const Outcome& outcome = report.outcome;
    // A row without a stop message is one whose run must complete.
    EXPECT_EQ(outcome.complete, !c.stop_message) << c.name;
    EXPECT_EQ(outcome.stop_message, c.stop_message) << c.name;
    EXPECT_EQ(outcome.stop_reason, c.stop_reason) << c.name;
    std::vector<std::string> writes;
    for (const OutputTarget& target : outcome.writes) writes.push_back(target.file);
    EXPECT_EQ(writes, c.writes) << c.name;
    EXPECT_EQ(outcome.refused.has_value(), c.stop_message.has_value()) << c.name;
    if (c.stop_message) {
      // The report joins message and reason with a colon; the conversion prints the reason on a
      // line of its own, indented by two spaces.
      EXPECT_EQ(outcome.first_to_fix, *c.stop_message + ": " + *c.stop_reason) << c.name;
    }
    EXPECT_FALSE(checked.has_file("Tolvane.Prm")) << c.name;
    EXPECT_FALSE(checked.has_file("Mail.Sys")) << c.name;

    testing::FakeHost converted = mail_host();
    set_up(converted, c);
    int status = -1;
    try {
      run_conversion(converted);
    } catch (const testing::ProcessExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status == kExitComplete, outcome.complete) << c.name;
    // A refusal at Mail.Sys comes when Tolvane.Prm is already written, and that file stays. In the
    // directory row, the directory named Tolvane.Prm must not count as a file.
    for (const char* file : {"Tolvane.Prm", "Mail.Sys"}) {
      const bool written = std::find(c.writes.begin(), c.writes.end(), file) != c.writes.end();
      EXPECT_EQ(converted.has_file(file), written) << c.name << ": " << file;
    }
    if (c.stop_message) {
      const std::string ending = "\r\r\n" + *c.stop_message + "\r\n  " + *c.stop_reason + "\r\n";
      ASSERT_GE(converted.out.size(), ending.size()) << c.name;
      EXPECT_EQ(converted.out.substr(converted.out.size() - ending.size()), ending) << c.name;
    }
  }
}

// Past the findings kept of a kind, a two-line warning is counted and
// dropped whole: no part of it joins a finding of another line.
TEST(CheckRun, DropsTwoLineWarningsWholePastTheKeptFew) {
  testing::FakeHost host = mail_host();
  std::string config = kComplete;
  for (int i = 0; i < 30; ++i) config += "Hold M:\\Gone" + std::to_string(i) + "\nZone 0\n";
  host.add_file("Tolvane.Cfg", config);
  const Report report = build_report(host);
  EXPECT_EQ(report.findings.count, 60u);
  // The limit holds for each kind by itself, and there are two kinds here with 30 findings each.
  ASSERT_EQ(report.findings.items.size(), 2 * kKeptFindingsOfAKind);
  for (const Finding& finding : report.findings.items) {
    const std::string expected =
        finding.kind == FindingKind::illegal_zone
            ? "Illegal zone:  0"
            : "Directory 'M:\\Gone" + std::to_string((finding.at->line - 7) / 2) +
                  "' does not exist! Tolvane may fail to execute properly because of this!";
    EXPECT_EQ(finding.message, expected) << finding.at->line;
  }
}

// Each finding points at the byte of its line it is about: the value of a
// keyword line, whether the action found it, the line after it or the
// Include it ran; else the indent, the cut, the NUL or the line's start.
TEST(CheckRun, EachFindingPointsWhereOnItsLine) {
  testing::FakeHost host = mail_host();
  // The uneven blanks put each value at an offset of its own: in "Hold   M:\Gone" the keyword
  // takes bytes 0 to 3 and the blanks 4 to 6, so the finding points at 7.
  std::string config = std::string(kComplete) +
                       "Zone \t 0\n"           // 7
                       "Boss  1:2/3\n"         // 8
                       "Address  bogus\n"      // 9
                       "SysopX\n"              // 10
                       "  \tHold M:\\Hold\n"   // 11
                       "Hold   M:\\Gone\n"     // 12
                       "Include   gone.inc\n"  // 13
                       "Zone 2# x\n"           // 14
                       "NetMial M:\\Mail\n"    // 15
                       "Hold " +
                       std::string(300, 'h') + "\n";  // 16
  // The NUL goes in afterwards, because a C string literal would end at it. The # it replaces is
  // byte 6 of the line, the offset expected for nul_in_line.
  config[config.find("Zone 2#") + 6] = '\0';
  // A bound on the files read stops the run at an Include line.
  for (std::size_t file = 0; file < kMaxFilesPerRun; ++file) {
    const std::string name = "e" + std::to_string(file) + ".inc";
    config += "Include \t " + name + "\n";
    host.add_file(name, "");
  }
  host.add_file("Tolvane.Cfg", config);
  const Report report = build_report(host);
  const struct {
    FindingKind kind;
    std::size_t line;
    std::size_t points_at;
  } cases[] = {
      {FindingKind::illegal_zone, 7, 7},
      {FindingKind::boss_full_address, 8, 6},
      {FindingKind::address_rejected, 9, 9},
      {FindingKind::glued_keyword, 10, 5},
      {FindingKind::indented_keyword, 11, 3},
      {FindingKind::missing_directory, 12, 7},
      {FindingKind::include_passed_over, 13, 10},
      {FindingKind::nul_in_line, 14, 6},
      {FindingKind::near_keyword, 15, 0},
      {FindingKind::long_line, 16, kMaxLineChars},
      {FindingKind::read_stop, 16 + kMaxFilesPerRun, 10},
  };
  for (const auto& c : cases) {
    // Takes the first finding of the kind, so a later line that gives the same kind does not
    // matter.
    const auto found = std::find_if(report.findings.items.begin(), report.findings.items.end(),
                                    [&](const Finding& finding) { return finding.kind == c.kind; });
    ASSERT_NE(found, report.findings.items.end()) << json_name(c.kind);
    ASSERT_TRUE(found->at) << json_name(c.kind);
    EXPECT_EQ(found->at->line, c.line) << json_name(c.kind);
    // A finding without an offset counts as pointing at 0, the start of the line, which is what
    // the near_keyword row expects.
    EXPECT_EQ(found->points_at.value_or(0), c.points_at) << json_name(c.kind);
  }
}

// The report's facts are the reader's: the line that set the private net,
// Boss or PrivateNet, and how the configuration directory was chosen.
TEST(CheckRun, TakesThePrivateNetAndTheDirectoryChoiceFromTheReader) {
  const struct {
    const char* name;
    const char* tolvane;  // or nullptr
    bool cfg_here;
    ConfigDirChoice chosen_by;
    const char* json;  // the name the JSON document gives the choice
  } cases[] = {
      {"unset, Tolvane.Cfg here", nullptr, true, ConfigDirChoice::tolvane_unset,
       "current_directory"},
      {"unset, not here", nullptr, false, ConfigDirChoice::tolvane_unset, "none"},
      {"set, Tolvane.Cfg here", "M:\\Cfg", true, ConfigDirChoice::config_in_current_directory,
       "current_directory"},
      {"set, not here", "M:\\Cfg", false, ConfigDirChoice::tolvane, "tolvane"},
  };
  for (const auto& c : cases) {
    testing::FakeHost host = mail_host();
    const std::string config =
        std::string(kComplete) + "Boss 7/1\nBoss 0/1\nPrivateNet 8\nBoss 9/1\n";
    if (c.tolvane) host.set_env("TOLVANE", c.tolvane);
    // In the row with TOLVANE unset and no file here, the configuration still lies in M:\Cfg,
    // where nothing leads the reader to it.
    host.add_file(c.cfg_here ? "Tolvane.Cfg" : "M:\\Cfg\\Tolvane.Cfg", config);
    const Report report = build_report(host);
    EXPECT_EQ(report.directory.chosen_by, c.chosen_by) << c.name;
    EXPECT_EQ(report.directory.config_file_here, c.cfg_here) << c.name;
    EXPECT_STREQ(json_name(report.directory), c.json) << c.name;
    if (!c.cfg_here && !c.tolvane) continue;  // nothing read
    const Setting& net = setting(report, "PrivateNet");
    EXPECT_EQ(net.value, "9") << c.name;
    // No line has the number 0, so a missing origin fails the comparison instead of being
    // dereferenced.
    EXPECT_EQ(net.origin ? net.origin->line : 0u, 10u) << c.name;
    ASSERT_EQ(net.overridden.items.size(), 2u) << c.name;
    EXPECT_EQ(net.overridden.items[0].value, "8") << c.name;
    EXPECT_EQ(net.overridden.items[1].at.line, 7u) << c.name;
  }
}

}  // namespace
}  // namespace tolv::check
