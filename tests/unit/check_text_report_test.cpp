#include <gtest/gtest.h>

#include "check/text_report.h"

namespace tolv::check {
namespace {

TEST(GnuColumn, CountsATabToTheNextMultipleOfEight) {
  const struct {
    const char* line;
    std::size_t offset;
    std::size_t column;
  } cases[] = {
      {"Hold x", 0, 1},      {"\t  Hold x", 3, 11}, {"abc\tx", 4, 9},
      {"\t\tZone 0", 2, 17}, {"1234567\tx", 8, 9},  {"12345678\tx", 9, 17},
      {"System", 6, 7},      {"ab", 5, 6},          {"", 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gnu_column(c.line, c.offset), c.column) << "'" << c.line << "' at " << c.offset;
  }
}

Origin line_at(const char* file, std::size_t number, const char* text) {
  return Origin{file, number, text, std::string("inc/") + file};
}

// The missing piece comes first, at the line that holds its fix; then the
// stop, the other findings, and the count of those not listed.
TEST(GnuReport, ErrorsFirstThenFindingsThenTheCount) {
  Report report;
  // Each finding points at its value or its keyword; a tab takes it on.
  report.findings.items.push_back(
      Finding{line_at("a.inc", 3, "Zone 0"), FindingKind::illegal_zone, "Illegal zone:  0", {}, 5});
  report.findings.items.push_back(Finding{line_at("a.inc", 4, "\tHold x"),
                                          FindingKind::indented_keyword, "Hold is indented", "Hold",
                                          1});
  report.findings.count = 5;
  report.outcome.missing.push_back({"the system name: there is no System line", "System"});
  // The indented Hold line holds the fix, as name_missing_pieces finds.
  report.outcome.missing.push_back({"the hold directory: there is no Hold line", "Hold", 1});
  report.outcome.stop_message = "Not enough information to establish Netmail session";
  EXPECT_EQ(render_gnu(report),
            "inc/a.inc:4:9: error: Hold is indented; that is why tolvctl lacks the hold "
            "directory: there is no Hold line [indented_keyword]\n"
            "tolvcheck: error: missing the system name: there is no System line [missing]\n"
            "tolvcheck: error: tolvctl would stop with: Not enough information to establish "
            "Netmail session [stop]\n"
            "inc/a.inc:3:6: warning: Illegal zone:  0 [illegal_zone]\n"
            "tolvcheck: note: 3 more findings are not listed: only the first 20 of each kind "
            "are [findings_count]\n");
}

TEST(GnuReport, AnOutputStopComesFirstAndACompleteRunSaysNothing) {
  Report report;
  EXPECT_EQ(render_gnu(report), "");
  report.outcome.stop_message = "Could not open MAIL.SYS";
  report.outcome.stop_reason = "it is not a regular file";
  EXPECT_EQ(render_gnu(report),
            "tolvcheck: error: tolvctl would stop with: Could not open MAIL.SYS: it is not a "
            "regular file [stop]\n");
}

}  // namespace
}  // namespace tolv::check
