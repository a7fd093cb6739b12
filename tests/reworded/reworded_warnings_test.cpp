// Links other words for tolvctl's warnings in place of config's own, as a
// rewording would: tolvctl prints the new words, and tolvcheck's findings
// carry them with the kinds they always had.
#include <gtest/gtest.h>

#include <string>

#include "check/check_run.h"
#include "check/report.h"
#include "config/reader_events.h"
#include "fake_host.h"
#include "run/conversion_run.h"

namespace tolv {

// The second string is a detail kept apart from the message: tolvctl prints it on a line of its
// own, indented by two blanks, while a finding joins it to the message with one blank.
WarningWords warning_words(const Warning& warning) {
  const std::string text(warning.text);
  switch (warning.kind) {
    case WarningKind::illegal_zone:
      return {"Zone " + text + " reworded", {}};
    case WarningKind::missing_directory:
      return {"No such directory: " + text, "reworded"};
    case WarningKind::include_loop:
      return {"Looping on " + text, {}};
    case WarningKind::address_ignored:
      return {"No room for " + text, {}};
  }
  return {text, {}};
}

namespace {

TEST(RewordedWarnings, KeepTheirKinds) {
  // One line for each kind of warning: the file includes itself for the loop, and of the 16
  // addresses 1:2/1 to 1:2/16 the last finds all 15 slots taken.
  std::string config = "Zone 0\nHold M:\\Gone\nInclude Tolvane.Cfg\n";
  for (int i = 0; i < 16; ++i) config += "Aka 1:2/" + std::to_string(i + 1) + "\n";
  testing::FakeHost host;
  host.add_drive('M');
  host.add_file("Tolvane.Cfg", config);

  const check::Report report = check::build_report(host);
  // Checked before the conversion below, which writes to the same recorded output.
  EXPECT_EQ(host.out, "");
  std::vector<std::string> findings;
  for (const check::Finding& finding : report.findings.items) {
    findings.push_back(std::string(check::json_name(finding.kind)) + ": " + finding.message);
  }
  // Zone 0 shows two blanks because the warning's text keeps the one after the keyword.
  EXPECT_EQ(findings, (std::vector<std::string>{
                          "illegal_zone: Zone  0 reworded",
                          "missing_directory: No such directory: M:\\Gone reworded",
                          "include_loop: Looping on Tolvane.Cfg",
                          "address_ignored: No room for 1:2/16",
                      }));

  // The fake host ends the process by throwing; what was printed until then is kept and is all
  // that matters here.
  try {
    run_conversion(host);
  } catch (const testing::ProcessExit&) {
  }
  for (const char* line : {"Zone  0 reworded\r\n", "No such directory: M:\\Gone\r\n  reworded\r\n",
                           "Looping on Tolvane.Cfg\r\n", "No room for 1:2/16\r\n"}) {
    EXPECT_NE(host.out.find(line), std::string::npos) << line << " in " << host.out;
  }
}

}  // namespace
}  // namespace tolv
