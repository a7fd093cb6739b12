#include "config/config_reader.h"

#include <gtest/gtest.h>

#include "fake_host.h"

namespace tolv {
namespace {

struct ReaderFixture {
  testing::FakeHost host;
  ControlRecord record;
  ConversionState state;
  ReaderFixture() { init_control_record(record); }
  void read(const std::string& name = "Tolvane.Cfg") {
    parse_config_file(host, record, state, name);
  }
};

TEST(FindKeyword, MatchesTheStartIgnoringCase) {
  const struct {
    const char* line;
    int keyword;
  } cases[] = {
      {"Zone 2", kZone},
      {"system My BBS", kSystem},
      {"SYSOP Jim", kSysop},
      {"SystemOperator Jim", kSystem},
      {"Addresses 1:2/3", kAddress},
      {"Address1:2/3", kAddress},
      {"privatenet 5", kPrivateNet},
      {"NetMail x", kNetMail},
      {"NetFile x", kNetFile},
      {"Hold x", kHold},
      {"Include x", kInclude},
      {"Boss 1/2", kBoss},
      {"Point 1:2/3.4", kPoint},
      {"Aka 1:2/3", kAka},
      {"  System indented", -1},
      {"Sys", -1},
      {"Baud 38400", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(find_keyword(c.line), c.keyword) << c.line;
}

TEST(ConfigReader, TextSettings) {
  const struct {
    const char* name;
    std::string content;
    std::optional<std::string> system;
    std::optional<std::string> sysop;
  } cases[] = {
      {"keywords ignore case", "system My BBS\n", "My BBS", std::nullopt},
      {"indented line is not recognised", "  System My BBS\n", std::nullopt, std::nullopt},
      {"glued keyword", "SystemX Y\n", "X Y", std::nullopt},
      {"no end-of-line comments", "System My BBS ; main\n", "My BBS ; main", std::nullopt},
      {"empty sysop is present", "Sysop\n", std::nullopt, ""},
      {"trailing blanks and lone cr kept", "Sysop \tJim \r\n", std::nullopt, "Jim "},
      {"lone cr inside kept", "Sysop Jim\rBob\n", std::nullopt, "Jim\rBob"},
      {"comment lines", "%System A\n;System B\nSystem C\n", "C", std::nullopt},
      {"last line wins", "System A\nSystem B", "B", std::nullopt},
      {"nul ends the text", std::string("System A\0B\nSysop S\n", 20), "A", "S"},
      {"nul early makes a short line", std::string("Sy\0stem A\n", 10), std::nullopt, std::nullopt},
      {"ctrl-z ends the file", "System A\n\x1aSystem B\n", "A", std::nullopt},
      {"long line: start kept, rest passed over",
       "System " + std::string(247, 'x') + "Sysop Hidden\nSysop Shown\n", std::string(247, 'x'),
       "Shown"},
  };
  for (const auto& c : cases) {
    ReaderFixture f;
    f.host.add_file("Tolvane.Cfg", c.content);
    f.read();
    EXPECT_EQ(f.record.system_name, c.system) << c.name;
    EXPECT_EQ(f.record.sysop_name, c.sysop) << c.name;
  }
}

TEST(ConfigReader, IncludesAreReadInPlaceWithThePrefixRules) {
  ReaderFixture f;
  f.state.config_dir = "M:\\Zido\\";
  f.host.add_file("M:\\Zido\\Tolvane.Cfg",
                  "System Before\nInclude Sub.Cfg\nSysop After\nInclude M:\\Abs.Cfg\n"
                  "Include \\Root.Cfg\nInclude Missing.Cfg\n");
  f.host.add_file("M:\\Zido\\Sub.Cfg", "System Inner\nSysop Inner\n");
  f.host.add_file("M:\\Abs.Cfg", "Zone 4\n");
  f.host.add_file("\\Root.Cfg", "PrivateNet 77\n");
  f.read();
  EXPECT_EQ(f.record.system_name, "Inner");
  EXPECT_EQ(f.record.sysop_name, "After");
  EXPECT_EQ(f.state.default_zone, 4);
  EXPECT_EQ(f.state.private_net, 77);
  EXPECT_EQ(f.host.opened,
            (std::vector<std::string>{"M:\\Zido\\Tolvane.Cfg", "M:\\Zido\\Sub.Cfg", "M:\\Abs.Cfg",
                                      "\\Root.Cfg", "M:\\Zido\\Missing.Cfg"}));
  EXPECT_EQ(f.host.out, "");
}

TEST(ConfigReader, IncludeLoopsAreSkippedWithAWarning) {
  ReaderFixture f;
  f.host.add_file("Tolvane.Cfg", "Include tolvane.cfg\nInclude Other.Cfg\nSystem Done\n");
  f.host.add_file("Other.Cfg", "Include TOLVANE.CFG \nInclude Other.Cfg\nAka 1:2/3\n");
  f.read();
  EXPECT_EQ(f.host.out,
            "Include loop: tolvane.cfg is already being read\r\n"
            "Include loop: TOLVANE.CFG  is already being read\r\n"
            "Include loop: Other.Cfg is already being read\r\n");
  EXPECT_EQ(f.state.address_count, 1);  // Other.Cfg read once
  EXPECT_EQ(f.record.system_name, "Done");
}

TEST(ConfigReader, AtMostSeventeenFilesAreOpenAtOnce) {
  ReaderFixture f;
  // Tolvane.Cfg includes F1, F1 includes F2, and so on: 20 different files.
  f.host.add_file("Tolvane.Cfg", "Include F1\nSysop Top\n");
  for (int i = 1; i <= 20; ++i) {
    f.host.add_file("F" + std::to_string(i),
                    "Include F" + std::to_string(i + 1) + "\nAka 1:1/" + std::to_string(i) + "\n");
  }
  f.read();
  // Tolvane.Cfg and F1 to F16 are read; the Include of F17 is passed over.
  EXPECT_EQ(f.state.address_count, 15);
  EXPECT_EQ(f.host.opened.size(), 17u);
  EXPECT_EQ(f.record.sysop_name, "Top");
  EXPECT_EQ(f.host.out, "Address 1:1/1 ignored: there is room for 15 addresses only\r\n");
}

}  // namespace
}  // namespace tolv
