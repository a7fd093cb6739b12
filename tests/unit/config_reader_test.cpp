#include "config/config_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/keyword_filter.h"
#include "fake_host.h"
#include "output/control_record.h"
#include "platform/path_syntax.h"
#include "warning_printer.h"

namespace tolv {
namespace {

struct ReaderFixture {
  testing::FakeHost host;
  ControlRecord record;
  ConversionState state;
  ReaderFixture() { init_control_record(record); }
  void read(const std::string& name = "Tolvane.Cfg") {
    testing::read_printing_warnings(host, record, state, name);
  }
};

// Gives a missing keyword a printable name, so that a failed comparison shows two words and a null
// pointer is not dereferenced.
std::string_view keyword_name(const Keyword* keyword) {
  return keyword != nullptr ? keyword->name : std::string_view("(none)");
}

// Each case: the line and the keyword find_keyword must give (nullptr for
// none).
TEST(FindKeyword, MatchesTheStartIgnoringCase) {
  // A keyword matches as a bare prefix, with no blank needed after it: "Address1:2/3" is an
  // Address line and "SystemOperator Jim" a System line. The match has to begin at the first byte,
  // so one leading blank or tab is enough to lose it.
  const struct {
    std::string line;
    const char* keyword;
  } cases[] = {
      {"Zone 2", "Zone"},
      {"system My BBS", "System"},
      {"SYSOP Jim", "Sysop"},
      {"SystemOperator Jim", "System"},
      {"Addresses 1:2/3", "Address"},
      {"Address1:2/3", "Address"},
      {"privatenet 5", "PrivateNet"},
      {"NetMail x", "NetMail"},
      {"nEtFiLe x", "NetFile"},
      {"Hold x", "Hold"},
      {"Include x", "Include"},
      {"Boss 1/2", "Boss"},
      {"Point 1:2/3.4", "Point"},
      {"Aka 1:2/3", "Aka"},
      {"AKA", "Aka"},
      {"Aka", "Aka"},
      {std::string("Aka\0x", 5), "Aka"},
      // Near misses: the matcher turns them away.
      {"  System indented", nullptr},
      {"\tSysop tabbed", nullptr},
      {"Sys", nullptr},
      {"Syst", nullptr},
      {"Systen x", nullptr},
      {"NetMial x", nullptr},
      {"Ak", nullptr},
      {"Akb 1:2/3", nullptr},
      {"Adress 1:2/3", nullptr},
      {"Zon", nullptr},
      {"Zonk 1", nullptr},
      {"Privat", nullptr},
      {"Priv", nullptr},
      {"Pont 1:2/3", nullptr},
      {"Hol", nullptr},
      {"Incl", nullptr},
      {"Bos", nullptr},
      {"Baud 38400", nullptr},
      {"XSystem B", nullptr},
      {"@one 1", nullptr},  // '@' | 0x20 is '`', not a letter
      {";System x", nullptr},
      {"%System x", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const Keyword* keyword = find_keyword(c.line);
    EXPECT_EQ(keyword_name(keyword), c.keyword ? std::string_view(c.keyword) : "(none)") << c.line;
  }
}

// Every spelling of every keyword, in any letter case and with any tail,
// must get past the filter, whatever bytes follow the line in the buffer.
TEST(FindKeyword, TheFilterLetsThroughEveryLineTheMatcherAccepts) {
  const KeywordFilter<8> filter(keyword_table());
  const std::string tails[] = {
      "", " value", "\n", "\r\n", "x", std::string("\0", 1), "\x1a", std::string(300, 'y')};
  const std::string after_line[] = {"", "\nZone 1\n", std::string("\0\0\0\0", 4), "\xff\xff"};
  for (const Keyword& keyword : keyword_table()) {
    const std::size_t length = keyword.name.size();
    ASSERT_LT(length, 16u) << keyword.name;
    for (unsigned cases = 0; cases < (1u << length); ++cases) {
      std::string name(keyword.name);
      for (std::size_t i = 0; i < length; ++i) {
        name[i] =
            (cases >> i) & 1u ? platform::ascii_upper(name[i]) : platform::ascii_lower(name[i]);
      }
      for (const std::string& tail : tails) {
        for (const std::string& after : after_line) {
          const std::string line = name + tail;
          ASSERT_EQ(find_keyword(line), &keyword) << line;
          const std::string buffer = line + after;
          EXPECT_TRUE(filter.may_start(buffer.data(), buffer.size())) << line;
        }
      }
    }
  }
}

TEST(ConfigReader, TextSettings) {
  const struct {
    const char* name;
    std::string content;
    // An empty optional means that no such line was read, and an empty string that the keyword
    // stood there without a value. The case "Sysop\n" depends on the difference.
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
      {"nul ends the text", std::string("System A\0B\nSysop S\n", 19), "A", "S"},
      {"nul early makes a short line", std::string("Sy\0stem A\n", 10), std::nullopt, std::nullopt},
      {"ctrl-z ends the file", "System A\n\x1aSystem B\n", "A", std::nullopt},
      {"long line: start kept, rest passed over",
       "System " + std::string(247, 'x') + "Sysop Hidden\nSysop Shown\n", std::string(247, 'x'),
       "Shown"},
  };
  // In the long-line case "System " and 247 letters make exactly the 254 bytes that are kept.
  // "Sysop Hidden" begins at the next byte and must be dropped, not read as a line of its own.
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
  // The directory is put in front of plain names such as Sub.Cfg. A name with a drive or a leading
  // backslash is opened as written.
  f.state.config_dir = "M:\\Zido\\";
  f.host.add_file("M:\\Zido\\Tolvane.Cfg",
                  "System Before\nInclude Sub.Cfg\nSysop After\nInclude M:\\Abs.Cfg\n"
                  "Include \\Root.Cfg\nInclude Missing.Cfg\n");
  f.host.add_file("M:\\Zido\\Sub.Cfg", "System Inner\nSysop Inner\n");
  f.host.add_file("M:\\Abs.Cfg", "Zone 4\n");
  f.host.add_file("\\Root.Cfg", "PrivateNet 77\n");
  f.read();
  // Shows that an include is read at the point where it stands: Sub.Cfg overwrites "Before", and
  // the Sysop line after the include then overwrites the inner one. Reading includes at the end
  // would give "Inner" for both.
  EXPECT_EQ(f.record.system_name, "Inner");
  EXPECT_EQ(f.record.sysop_name, "After");
  EXPECT_EQ(f.state.default_zone, 4);
  EXPECT_EQ(f.state.private_net, 77);
  // The host also lists a path it was asked for and does not have, so Missing.Cfg appears here.
  // The empty console text below shows that a missing include gives no warning.
  EXPECT_EQ(f.host.opened,
            (std::vector<std::string>{"M:\\Zido\\Tolvane.Cfg", "M:\\Zido\\Sub.Cfg", "M:\\Abs.Cfg",
                                      "\\Root.Cfg", "M:\\Zido\\Missing.Cfg"}));
  EXPECT_EQ(f.host.out, "");
}

TEST(ConfigReader, IncludeLoopsAreSkippedWithAWarning) {
  ReaderFixture f;
  f.host.add_file("Tolvane.Cfg", "Include tolvane.cfg\nInclude Other.Cfg\nSystem Done\n");
  // The name with a trailing blank still counts as the open Tolvane.Cfg, in any letter case. The
  // warning repeats it as written, hence the two blanks before "is" in the expected text.
  f.host.add_file("Other.Cfg", "Include TOLVANE.CFG \nInclude Other.Cfg\nAka 1:2/3\n");
  f.read();
  EXPECT_EQ(f.host.out,
            "Include loop: tolvane.cfg is already being read\r\n"
            "Include loop: TOLVANE.CFG  is already being read\r\n"
            "Include loop: Other.Cfg is already being read\r\n");
  EXPECT_EQ(f.state.address_count, 1);  // Other.Cfg read once
  EXPECT_EQ(f.record.system_name, "Done");
}

TEST(ConfigReader, ALoopByTheNameThatOpenedTheFileIsNotOpenedAgain) {
  ReaderFixture f;
  // Another spelling is opened to learn its identity once, then known.
  f.host.add_file("Tolvane.Cfg",
                  "Include Tolvane.Cfg\nInclude tolvane.cfg\nInclude Tolvane.Cfg\n"
                  "Include tolvane.cfg\n");
  f.read();
  EXPECT_EQ(f.host.opened, (std::vector<std::string>{"Tolvane.Cfg", "tolvane.cfg"}));
  EXPECT_EQ(f.host.out,
            "Include loop: Tolvane.Cfg is already being read\r\n"
            "Include loop: tolvane.cfg is already being read\r\n"
            "Include loop: Tolvane.Cfg is already being read\r\n"
            "Include loop: tolvane.cfg is already being read\r\n");
}

TEST(ConfigReader, AtMostSeventeenFilesAreOpenAtOnce) {
  ReaderFixture f;
  // Tolvane.Cfg includes F1, F1 includes F2, and so on: 20 different files.
  f.host.add_file("Tolvane.Cfg", "Include F1\nSysop Top\n");
  // The Aka follows the Include in each file, so addresses are stored as the nesting unwinds, from
  // F16 back to F1. F16 to F2 fill the 15 places and F1 comes last, which is why the one warning
  // names 1:1/1.
  for (int i = 1; i <= 20; ++i) {
    f.host.add_file("F" + std::to_string(i),
                    "Include F" + std::to_string(i + 1) + "\nAka 1:1/" + std::to_string(i) + "\n");
  }
  f.read();
  // Tolvane.Cfg and F1 to F16 are read; the Include of F17 is passed over.
  EXPECT_EQ(f.state.address_count, 15);
  // Tolvane.Cfg and F1 to F16. F17 exists but is missing from the list, so the depth is checked
  // before the host is asked for the file.
  EXPECT_EQ(f.host.opened.size(), 17u);
  EXPECT_EQ(f.record.sysop_name, "Top");
  EXPECT_EQ(f.host.out, "Address 1:1/1 ignored: there is room for 15 addresses only\r\n");
}

TEST(ConfigReader, AtMostAThousandFilesAreOpenedInOneRun) {
  const struct {
    std::size_t plain_includes;  // of an empty file, after Tolvane.Cfg itself
    bool stops;
  } cases[] = {{997, false}, {998, true}, {1200, true}};
  for (const auto& c : cases) {
    ReaderFixture f;
    std::string cfg;
    for (std::size_t i = 0; i < c.plain_includes; ++i) cfg += "Include a.inc\n";
    // Missing files are not opened and do not count.
    cfg += "Include Gone.Inc\nInclude Last.Inc\nInclude  Over.Inc \nSystem After\n";
    f.host.add_file("Tolvane.Cfg", cfg);
    f.host.add_file("a.inc", "");
    f.host.add_file("Last.Inc", "Sysop Last\n");
    f.host.add_file("Over.Inc ", "Aka 1:2/3\n");
    const ReadResult stop =
        testing::read_printing_warnings(f.host, f.record, f.state, "Tolvane.Cfg");
    if (!c.stops) {
      EXPECT_FALSE(stop) << c.plain_includes;
      EXPECT_EQ(f.record.system_name, "After") << c.plain_includes;
      EXPECT_EQ(f.state.address_count, 1) << c.plain_includes;
      continue;
    }
    ASSERT_TRUE(stop) << c.plain_includes;
    const std::string name = c.plain_includes == 998 ? "Over.Inc " : "a.inc";
    EXPECT_EQ(stop->message, "Too many files read: Include " + name +
                                 " would open more than 1000 files in one run");
    EXPECT_EQ(stop->failure, platform::Failure::none);
    // Nothing after the Include that stops the run takes effect.
    EXPECT_FALSE(f.record.system_name) << c.plain_includes;
    EXPECT_EQ(f.state.address_count, 0) << c.plain_includes;
  }
}

TEST(ConfigReader, IncludesPassedOverAsLoopsDoNotCountTowardsTheBound) {
  // Tolvane.Cfg, then the plain includes and Last.Inc: 1000 files read at
  // most, whatever the 1200 loops around them.
  const struct {
    std::size_t plain_includes;
    bool stops;
  } cases[] = {{998, false}, {999, true}};
  for (const auto& c : cases) {
    ReaderFixture f;
    std::string cfg;
    for (std::size_t i = 0; i < 600; ++i) cfg += "Include Tolvane.Cfg\n";
    for (std::size_t i = 0; i < c.plain_includes; ++i) cfg += "Include a.inc\n";
    for (std::size_t i = 0; i < 600; ++i) cfg += "Include Tolvane.Cfg\n";
    cfg += "Include Last.Inc\nSystem After\n";
    f.host.add_file("Tolvane.Cfg", cfg);
    f.host.add_file("a.inc", "");
    f.host.add_file("Last.Inc", "Sysop Last\n");
    const ReadResult stop =
        testing::read_printing_warnings(f.host, f.record, f.state, "Tolvane.Cfg");
    EXPECT_EQ(f.host.out.size(), 1200 * std::string("Include loop: Tolvane.Cfg is already being "
                                                    "read\r\n")
                                            .size())
        << c.plain_includes;
    if (!c.stops) {
      EXPECT_FALSE(stop) << c.plain_includes;
      EXPECT_EQ(f.record.sysop_name, "Last");
      EXPECT_EQ(f.record.system_name, "After");
      continue;
    }
    ASSERT_TRUE(stop) << c.plain_includes;
    EXPECT_EQ(stop->message,
              "Too many files read: Include Last.Inc would open more than 1000 files in one run");
    EXPECT_FALSE(f.record.sysop_name);
  }
}

TEST(ConfigReader, IncludesThatFanOutStopAtTheBound) {
  // Each of 17 files includes the next four times: 4^16 reads without it.
  ReaderFixture f;
  f.host.add_file("Tolvane.Cfg", "Include F1\nInclude F1\nInclude F1\nInclude F1\n");
  for (int i = 1; i <= 17; ++i) {
    std::string content;
    for (int k = 0; k < 4; ++k) content += "Include F" + std::to_string(i + 1) + "\n";
    f.host.add_file("F" + std::to_string(i), content);
  }
  const ReadResult stop = testing::read_printing_warnings(f.host, f.record, f.state, "Tolvane.Cfg");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message.rfind("Too many files read: Include F", 0), 0u) << stop->message;
  EXPECT_EQ(f.host.opened.size(), kMaxFilesPerRun + 1);
}

// Everything the reading leaves behind, as one text to compare.
std::string reading_outcome(const testing::FakeHost& host, const ControlRecord& record,
                            const ConversionState& state) {
  // Quotes a value that is present, so that an empty setting ('') and one that was not read
  // (absent) give different texts.
  const auto text = [](const std::optional<std::string>& value) {
    return value ? "'" + *value + "'" : std::string("absent");
  };
  std::string outcome = "system " + text(record.system_name) + ", sysop " +
                        text(record.sysop_name) + ", netmail " + text(record.netmail_path) +
                        ", netfile " + text(record.netfile_path) + ", hold " +
                        text(record.hold_path) + ", addresses";
  for (const NodeAddress& address : record.addresses) outcome += " " + format_address(address);
  outcome += ", count " + std::to_string(state.address_count) + ", zone " +
             std::to_string(state.default_zone) + ", private net " +
             std::to_string(state.private_net) + ", console '" + host.out + "', opened";
  for (const std::string& path : host.opened) outcome += " " + path;
  return outcome;
}

// Has to stay an array, since sizeof then counts the nuls inside the text. An octal escape takes
// at most three digits, so "\0003" is a nul followed by the digit 3, while "\03" would be a single
// byte of value 3.
const char kNulLinesText[] =
    "Sysop Jo\0hn\n\0System Hidden\nSy\0stem X\nAka\0 1:2/3\nAddress 1:2/\0003\n";
const std::string kNulLines(kNulLinesText, sizeof kNulLinesText - 1);

TEST(ConfigReader, BothLineFiltersGiveTheSameSettings) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  const std::string long_line = "System " + std::string(247, 'x') + "Sysop Hidden\n";
  const struct {
    const char* name;
    Files files;
  } cases[] = {
      {"indented and misspelt keywords",
       {{"Tolvane.Cfg",
         "  System Indented\n\tSysop Tab\nNetMial M:\\Mail\nAdress 1:2/3\n"
         "Sysopp Glued\nSyst\nAka 1:2/3\n"}}},
      {"comments, short and unknown lines",
       {{"Tolvane.Cfg", "; System Semi\n% Sysop Percent\nSy\n\n\nBaud 38400\nA\nZone 0\n"}}},
      {"long lines",
       {{"Tolvane.Cfg", long_line + std::string(254, 'S') + "\nSystem " + std::string(247, 'y') +
                            "\r\nSysop " + std::string(400, 'z') + "\nZone 3\n"}}},
      {"nul bytes", {{"Tolvane.Cfg", kNulLines}}},
      {"line ends and ctrl-z",
       {{"Tolvane.Cfg", "System A\rB\r\nSysop C\r\r\nHold M:\\Mail\r\nZone 4\x1aSystem Late\n"}}},
      {"includes, loops and missing files",
       {{"Tolvane.Cfg",
         "Include Sub.Cfg\n  Include Sub.Cfg\nInclude Missing.Cfg\n"
         "Include M:\\Mail\nInclude tolvane.cfg\nSysop After\n"},
        {"Sub.Cfg", "System Inner\nAka 2:3/4\nInclude Sub.Cfg\nNetFile M:\\Mail\n"}}},
      {"boss and private net",
       {{"Tolvane.Cfg", "Point 1:2/3.4\nBoss 5/6\n Boss 7/8\nPrivateNet 9\nPrivatenet\n"}}},
  };
  for (const auto& c : cases) {
    std::string outcomes[2];
    const LineFilter filters[] = {LineFilter::keyword_lines, LineFilter::checked_lines};
    for (std::size_t i = 0; i < 2; ++i) {
      ReaderFixture f;
      f.host.add_drive('M');
      f.host.add_directory("M:\\Mail");
      for (const auto& [name, content] : c.files) f.host.add_file(name, content);
      testing::WarningPrinter printer(f.host);
      EXPECT_FALSE(parse_config_file(f.host, f.record, f.state, "Tolvane.Cfg", printer, filters[i]))
          << c.name;
      outcomes[i] = reading_outcome(f.host, f.record, f.state);
    }
    EXPECT_EQ(outcomes[0], outcomes[1]) << c.name;
  }
}

// Records what the reader tells, one line per event.
struct RecordingObserver : ReaderListener {
  std::vector<std::string> events;
  void file_opened(const std::string& name, const std::string& path, int depth) override {
    events.push_back("open " + name + " " + path + " " + std::to_string(depth));
  }
  void file_finished(const std::string& path, std::size_t lines) override {
    events.push_back("done " + path + " " + std::to_string(lines));
  }
  void line_read(std::string_view raw, std::size_t number, bool cut) override {
    events.push_back(std::to_string(number) + (cut ? " cut " : " ") + std::string(raw));
  }
  void setting_applied(const KeywordLine& line, const ControlRecord& record,
                       const ConversionState& state) override {
    events.push_back(
        "set " + std::string(line.keyword.name) + " '" + std::string(line.value) + "' " +
        std::to_string(state.address_count) + " " + record.system_name.value_or("-") +
        (line.nul_at == std::string_view::npos ? "" : " NUL at " + std::to_string(line.nul_at)));
  }
  void include_passed_over(const std::string& name, const std::string& path, SkipReason why,
                           platform::Failure) override {
    const char* const reasons[] = {"not found", "not regular", "loop", "too deep"};
    events.push_back("skip " + name + " " + path + " " + reasons[static_cast<int>(why)]);
  }
};

TEST(ReaderListener, HearsFilesLinesSettingsAndPassedOverIncludes) {
  const std::string cfg = std::string("System A\n  Sysop B\nInclude Sub\nInclude Dir\n") +
                          "Include Gone\nInclude Sub\nAka 1:2/3\n" + "Sysop " +
                          std::string(250, 'x') + "\n" + std::string("System\0N\n", 9);
  const std::vector<std::string> keyword_events = {
      "open Tolvane.Cfg M:\\Tolvane.Cfg 0",
      "1 System A",
      "set System ' A' 0 A",
      "3 Include Sub",
      "open Sub M:\\Sub 1",
      "1 Include Tolvane.Cfg",
      "skip Tolvane.Cfg M:\\Tolvane.Cfg loop",
      "set Include ' Tolvane.Cfg' 0 A",
      "2 System Inner",
      "set System ' Inner' 0 Inner",
      "done M:\\Sub 2",
      "set Include ' Sub' 0 Inner",
      "4 Include Dir",
      "skip Dir M:\\Dir not regular",
      "set Include ' Dir' 0 Inner",
      "5 Include Gone",
      "skip Gone M:\\Gone not found",
      "set Include ' Gone' 0 Inner",
      "6 Include Sub",
      "open Sub M:\\Sub 1",
      "1 Include Tolvane.Cfg",
      "skip Tolvane.Cfg M:\\Tolvane.Cfg loop",
      "set Include ' Tolvane.Cfg' 0 Inner",
      "2 System Inner",
      "set System ' Inner' 0 Inner",
      "done M:\\Sub 2",
      "set Include ' Sub' 0 Inner",
      "7 Aka 1:2/3",
      "set Aka ' 1:2/3' 1 Inner",
      "8 cut Sysop " + std::string(248, 'x'),
      "set Sysop ' " + std::string(248, 'x') + "' 1 Inner",
      "9 " + std::string("System\0N", 8),
      "set System '' 1  NUL at 6",
      "done M:\\Tolvane.Cfg 9",
  };
  for (const LineFilter filter : {LineFilter::keyword_lines, LineFilter::checked_lines}) {
    ReaderFixture f;
    f.state.config_dir = "M:\\";
    f.host.add_file("M:\\Tolvane.Cfg", cfg);
    f.host.add_file("M:\\Sub", "Include Tolvane.Cfg\nSystem Inner\n");
    f.host.add_directory("M:\\Dir");
    RecordingObserver observer;
    EXPECT_FALSE(parse_config_file(f.host, f.record, f.state, "Tolvane.Cfg", observer, filter));
    std::vector<std::string> expected = keyword_events;
    if (filter == LineFilter::checked_lines) {
      // The indented line is handed out too, and means nothing.
      expected.insert(expected.begin() + 3, "2   Sysop B");
    }
    EXPECT_EQ(observer.events, expected);
  }
}

TEST(ReaderListener, HearsAnIncludeTooDeep) {
  ReaderFixture f;
  f.host.add_file("Tolvane.Cfg", "Include F1\n");
  // F17 is added as well, so that the include in F16 is passed over for its depth and not because
  // the file is missing.
  for (int i = 1; i <= 17; ++i) {
    f.host.add_file("F" + std::to_string(i), "Include F" + std::to_string(i + 1) + "\n");
  }
  RecordingObserver observer;
  parse_config_file(f.host, f.record, f.state, "Tolvane.Cfg", observer, LineFilter::keyword_lines);
  EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), "skip F17 F17 too deep"), 1);
  EXPECT_EQ(observer.events.back(), "done Tolvane.Cfg 1");
  EXPECT_EQ(std::count_if(observer.events.begin(), observer.events.end(),
                          [](const std::string& event) { return event.rfind("open ", 0) == 0; }),
            17);
}

// What each line did, as the keyword actions tell it.
struct ActionRecorder : ReaderListener {
  std::vector<std::string> events;
  void config_dir_chosen(ConfigDirChoice why, const std::optional<std::string>& tolvane,
                         const std::optional<std::string>& prefix) override {
    const char* const whys[] = {"cfg here", "tolvane", "unset"};
    events.push_back(std::string("dir ") + whys[static_cast<int>(why)] + " " +
                     tolvane.value_or("-") + " " + prefix.value_or("-"));
  }
  void line_read(std::string_view, std::size_t number, bool) override {
    events.push_back(std::to_string(number));
  }
  void warning(const Warning& warning) override {
    const WarningWords words = warning_words(warning);
    events.push_back("warn " + std::to_string(static_cast<int>(warning.kind)) + " " +
                     std::string(warning.text) + " | " + words.first + " | " +
                     std::string(words.second));
  }
  void address_line(const AddressLine& line) override {
    const char* const outcomes[] = {"stored", "rejected", "full"};
    events.push_back(
        std::string(line.keyword.name) + " '" + std::string(line.text) + "' " +
        outcomes[static_cast<int>(line.outcome)] +
        (line.outcome == AddressOutcome::stored ? " " + std::to_string(line.slot) : std::string()) +
        (line.outcome == AddressOutcome::rejected ? std::string()
                                                  : " " + format_address(line.address)));
  }
  void boss_line(const BossLine& line) override {
    events.push_back(std::string(line.keyword.name) + " '" + std::string(line.text) + "'" +
                     (line.holds_zone ? " holds a zone" : ""));
  }
  void private_net_set(const Keyword& keyword, std::int16_t net) override {
    events.push_back("net " + std::string(keyword.name) + " " + std::to_string(net));
  }
  void directory_tested(const DirectoryTest& test) override {
    events.push_back("test " + std::string(test.keyword.name) + " " + std::string(test.normalised) +
                     (test.exists ? " exists" : " missing"));
  }
};

TEST(ReaderListener, HearsWhatEachLineDid) {
  std::string cfg =
      "Zone 0x\nAka\nAka x\nAka 7\nAddress 2:3\nAka 1:2/3.4\nBoss 0:1/2\nBoss 5/6\n"
      "PrivateNet 0\nNetMail m:\\mail\\\nHold  m:/gone\nNetFile\nInclude Tolvane.Cfg\n";
  for (int i = 0; i < 15; ++i) cfg += "Point 4/5\n";
  const std::vector<std::string> expected_start = {
      "1",
      "warn 0  0x | Illegal zone:  0x | ",
      "2",
      "Aka '' rejected",
      "3",
      "Aka 'x' rejected",
      "4",
      "Aka '7' rejected",
      "5",
      "Address '2:3' rejected",
      "6",
      "Aka '1:2/3.4' stored 0 1:2/3.4",
      "7",
      "Boss '0:1/2' holds a zone",
      "8",
      "Boss '5/6'",
      "net Boss 5",
      "9",
      "net PrivateNet 0",
      "10",
      "test NetMail M:\\Mail exists",
      "11",
      "test Hold M:/Gone missing",
      "warn 1 M:/Gone | Directory 'M:/Gone' does not exist! | "
      "Tolvane may fail to execute properly because of this!",
      "12",
      "13",
      "warn 2 Tolvane.Cfg | Include loop: Tolvane.Cfg is already being read | ",
      "14",
      "Point '4/5' stored 1 1:4/5.0",
  };
  ReaderFixture f;
  f.host.add_drive('M');
  f.host.add_directory("M:\\Mail");
  f.host.add_file("Tolvane.Cfg", cfg);
  ActionRecorder recorder;
  EXPECT_FALSE(read_configuration(f.host, f.record, f.state, recorder, LineFilter::keyword_lines));
  ASSERT_GE(recorder.events.size(), expected_start.size() + 1);
  const std::vector<std::string> start(
      recorder.events.begin() + 1,
      recorder.events.begin() + 1 + static_cast<std::ptrdiff_t>(expected_start.size()));
  EXPECT_EQ(recorder.events.front(), "dir unset - -");
  EXPECT_EQ(start, expected_start);
  // Slots 1 to 14 take fourteen of the Point lines; the last finds no room.
  const std::vector<std::string> end(recorder.events.end() - 4, recorder.events.end());
  EXPECT_EQ(end, (std::vector<std::string>{
                     "Point '4/5' stored 14 1:4/5.0", "28",
                     "warn 3 4/5 | Address 4/5 ignored: there is room for 15 addresses only | ",
                     "Point '4/5' full 1:4/5.0"}));
}

// Why the configuration directory is the one it is: the value of TOLVANE
// is looked at first, and Tolvane.Cfg is looked for only when it is set.
TEST(ReaderListener, HearsTheChoiceOfTheConfigurationDirectory) {
  const struct {
    std::optional<std::string> tolvane;
    bool cfg_here;
    const char* event;
  } cases[] = {
      {std::nullopt, true, "dir unset - -"},
      {std::nullopt, false, "dir unset - -"},
      {"m:\\cfg", true, "dir cfg here m:\\cfg -"},
      {"m:\\cfg", false, "dir tolvane m:\\cfg M:\\Cfg\\"},
      {"", false, "dir tolvane  \\"},
  };
  for (const auto& c : cases) {
    ReaderFixture f;
    // Sets the variable only when the case has a value, since an empty TOLVANE and an unset one
    // must lead to different choices.
    if (c.tolvane) f.host.set_env("TOLVANE", *c.tolvane);
    if (c.cfg_here) f.host.add_file("Tolvane.Cfg", "");
    ActionRecorder recorder;
    read_configuration(f.host, f.record, f.state, recorder, LineFilter::keyword_lines);
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.front(), c.event) << c.tolvane.value_or("unset") << c.cfg_here;
  }
}

// The bytes a warning goes out as: CR LF line ends, the second line
// indented, and a line feed of the text's own converted like any other.
TEST(WarningConsoleText, EndsEachLineInCrLf) {
  // A carriage return is put before every line feed without a look at the byte in front of it, so
  // "a\r\nb" goes out as "a\r\r\nb".
  const struct {
    Warning warning;
    std::string console;
  } cases[] = {
      {{WarningKind::address_ignored, "1:2/3"},
       "Address 1:2/3 ignored: there is room for 15 addresses only\r\n"},
      {{WarningKind::illegal_zone, ""}, "Illegal zone: \r\n"},
      {{WarningKind::missing_directory, "M:\\Gone"},
       "Directory 'M:\\Gone' does not exist!\r\n"
       "  Tolvane may fail to execute properly because of this!\r\n"},
      {{WarningKind::missing_directory, "C\n1Mail\\"},
       "Directory 'C\r\n1Mail\\' does not exist!\r\n"
       "  Tolvane may fail to execute properly because of this!\r\n"},
      {{WarningKind::include_loop, "a\r\nb"}, "Include loop: a\r\r\nb is already being read\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(warning_console_text(c.warning), c.console) << c.warning.text;
  }
}

}  // namespace
}  // namespace tolv
