/*
 * Runs address, zone and private net lines through the real reader over an in-memory host, then
 * checks the slots, the state and the console output they leave. Lines are written to a
 * configuration file and read from there, so keyword matching and number scanning take part in
 * each test. A fixture keeps its record and state between reads, which lets a test add lines in
 * steps; the tables take a new fixture for each row so that no zone or slot carries over.
 */
#include "config/address_entries.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/config_reader.h"
#include "fake_host.h"
#include "output/control_record.h"
#include "warning_printer.h"

namespace tolv {
namespace {

struct AddressFixture {
  testing::FakeHost host;
  ControlRecord record;
  ConversionState state;
  AddressFixture() { init_control_record(record); }

  // The lines as one configuration file, through the reader.
  void lines(const std::vector<std::string>& lines) {
    // A further call reads a file of the same name with new lines, while record and state go on
    // from where the last call left them.
    std::string content;
    for (const std::string& line : lines) content += line + "\n";
    host.add_file("Lines.Cfg", content);
    testing::read_printing_warnings(host, record, state, "Lines.Cfg");
  }
};

using Slots = std::vector<NodeAddress>;

// Copies the first n slots so that they compare as one value; n must not exceed the number of
// slots in the record, as nothing checks it.
Slots first_slots(const ControlRecord& record, std::size_t n) {
  return Slots(record.addresses.begin(), record.addresses.begin() + static_cast<long>(n));
}

// A Zone line holds until an address is accepted; then the default returns to the zone of the
// first address. With Zone 2, 234/5, Zone 3, 345/6, 456/7 the zones are 2, 3 and 2. Numbers keep
// their low 16 bits as signed values: 65535 gives -1, 32768 gives -32768 and 70000 gives 70000 -
// 65536 = 4464.
TEST(AddressLines, FillSlotsInOrder) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    Slots slots;
    int count;
    std::int16_t default_zone;
  } cases[] = {
      {"main and aka",
       {"Address 1:234/5", "Aka 2:345/6.7"},
       {{1, 234, 5, 0}, {2, 345, 6, 7}},
       2,
       1},
      {"zone governs only the next accepted line",
       {"Zone 2", "Address 234/5", "Zone 3", "Aka 345/6", "Aka 456/7"},
       {{2, 234, 5, 0}, {3, 345, 6, 0}, {2, 456, 7, 0}},
       3,
       2},
      {"rejected line keeps the zone for the next one",
       {"Address 1:1/1", "Zone 5", "Aka 7", "Aka 8/9"},
       {{1, 1, 1, 0}, {5, 8, 9, 0}, {0, 0, 0, 0}},
       2,
       1},
      {"zone 0 accepted", {"Address 1:2/3", "Aka 0:1/2"}, {{1, 2, 3, 0}, {0, 1, 2, 0}}, 2, 1},
      {"blanks after separators", {"Address 1: 2/ 3. 4"}, {{1, 2, 3, 4}}, 1, 1},
      {"blank before a separator rejects", {"Address 1 :2/3"}, {{1, -1, -1, 0}}, 0, 1},
      {"trailing text ignored",
       {"Address 1:2/3.4 main", "Aka 1:2/3 ; note"},
       {{1, 2, 3, 4}, {1, 2, 3, 0}},
       2,
       1},
      {"glued keyword and many blanks",
       {"Address1:2/3", "Aka     4:5/6"},
       {{1, 2, 3, 0}, {4, 5, 6, 0}},
       2,
       1},
      {"large and negative numbers",
       {"Address 65535:32768/-1.70000"},
       {{-1, -32768, -1, 4464}},
       1,
       -1},
      {"leading zeros are decimal", {"Point 010:0020/08.09"}, {{10, 20, 8, 9}}, 1, 10},
      {"zone:net alone is rejected", {"Address 1:234"}, {{1, -1, -1, 0}}, 0, 1},
      {"lone sign is rejected", {"Address -", "Address 1:-/3"}, {{1, -1, -1, 0}}, 0, 1},
  };
  for (const auto& c : cases) {
    AddressFixture f;
    f.lines(c.lines);
    // Rows in which each line is rejected expect 1, -1, -1, 0 in the first slot, which is what it
    // holds before any address is accepted.
    EXPECT_EQ(first_slots(f.record, c.slots.size()), c.slots) << c.name;
    EXPECT_EQ(f.state.address_count, c.count) << c.name;
    EXPECT_EQ(f.state.default_zone, c.default_zone) << c.name;
    // A rejected address prints no warning; only a lack of room does.
    EXPECT_EQ(f.host.out, "") << c.name;
  }
}

TEST(AddressLines, RejectedLineLeavesNoTrace) {
  AddressFixture f;
  f.lines({"Address 1:234/5", "Zone 4"});
  // A copy taken after one accepted address, so that the loop below also notices a rejected line
  // writing into a slot not yet in use.
  const ControlRecord before = f.record;
  f.lines({"Aka 7", "Aka 1:234", "Aka", "Aka x/y"});
  for (std::size_t slot = 0; slot < before.addresses.size(); ++slot) {
    EXPECT_EQ(f.record.addresses[slot], before.addresses[slot]) << "slot " << slot;
  }
  EXPECT_EQ(f.state.address_count, 1);
  // Four rejected lines later, Zone 4 is still waiting for its address.
  EXPECT_EQ(f.state.default_zone, 4);
}

TEST(AddressLines, SixteenthAndLaterAreIgnoredWithAWarning) {
  AddressFixture f;
  // Fifteen separate reads fill the 15 slots, which works because the fixture keeps the count
  // between them.
  for (int i = 1; i <= 15; ++i) f.lines({"Aka 1:1/" + std::to_string(i)});
  f.lines({"Zone 9", "Aka 1:1/16", "Aka  17/17 extra"});
  EXPECT_EQ(f.state.address_count, 15);
  EXPECT_EQ(f.record.addresses[14], (NodeAddress{1, 1, 15, 0}));
  // An address without room does not use up the zone either: 9 stays the default after both lines.
  EXPECT_EQ(f.state.default_zone, 9);
  // The warning quotes the value without its leading blanks but with the text after the address.
  EXPECT_EQ(f.host.out,
            "Address 1:1/16 ignored: there is room for 15 addresses only\r\n"
            "Address 17/17 extra ignored: there is room for 15 addresses only\r\n");
}

// The test for zero comes after the cut to 16 bits, so 65536 warns as 0 does, while -1 passes. A
// value without a number counts as 0. The warning quotes everything after the keyword, blank
// included, hence two blanks before 0 and one before foo.
TEST(ZoneLines, WarnAboutZeroWithTheWholeValue) {
  const struct {
    const char* line;
    std::int16_t zone;
    const char* out;
  } cases[] = {
      {"Zone 2", 2, ""},
      {"Zone 0", 0, "Illegal zone:  0\r\n"},
      {"Zone 65536", 0, "Illegal zone:  65536\r\n"},
      {"Zone -1", -1, ""},
      {"Zonefoo", 0, "Illegal zone: foo\r\n"},
      {"Zone", 0, "Illegal zone: \r\n"},
      {"ZONE\t 7", 7, ""},
  };
  for (const auto& c : cases) {
    AddressFixture f;
    f.lines({c.line});
    EXPECT_EQ(f.state.default_zone, c.zone) << c.line;
    EXPECT_EQ(f.host.out, c.out) << c.line;
  }
}

// Boss takes the first number of its value, so 1:234/5 yields 1, and it leaves the net alone when
// that number is 0 or missing. PrivateNet stores what it reads, 0 included, cut to 16 bits: 65537
// - 65536 = 1.
TEST(PrivateNet, BossAndPrivateNetLines) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::int16_t private_net;
  } cases[] = {
      {"boss net", {"Boss 234/5"}, 234},
      {"boss net 0 changes nothing", {"PrivateNet 9", "Boss 0/5"}, 9},
      {"unscannable boss changes nothing", {"Boss 100/1", "PrivateNet 200", "Boss"}, 200},
      {"boss with a zone yields the zone", {"Boss 1:234/5"}, 1},
      {"private net without a test", {"PrivateNet 0"}, 0},
      {"private net keeps low 16 bits", {"PrivateNet 65537"}, 1},
      {"last line wins", {"PrivateNet 900", "Boss 250/300"}, 250},
  };
  for (const auto& c : cases) {
    AddressFixture f;
    f.lines(c.lines);
    EXPECT_EQ(f.state.private_net, c.private_net) << c.name;
  }
}

// Whether a Boss value is a full address, zone first, as the reader tells
// it: the number it takes for the net is then the one before a colon.
TEST(PrivateNet, BossLineTellsWhetherItsValueHoldsAZone) {
  struct BossListener : ReaderListener {
    std::vector<std::string> lines;
    void boss_line(const BossLine& line) override {
      // The flag is added to the text so that one comparison covers both.
      lines.push_back(std::string(line.text) + (line.holds_zone ? " zone" : ""));
    }
  };
  // The colon must follow the first number directly: 2: is enough, but a blank before the colon, a
  // letter in place of the number or a slash first, as in 2/3:4, means no zone.
  const struct {
    const char* value;
    const char* heard;
  } cases[] = {
      {" 1:234/5", "1:234/5 zone"},
      {"\t-2:3/4", "-2:3/4 zone"},
      {" 2:", "2: zone"},
      {" 0:5/6", "0:5/6 zone"},
      {" 234/5", "234/5"},
      {" 2 :3/4", "2 :3/4"},
      {" x:3/4", "x:3/4"},
      {" 2/3:4", "2/3:4"},
      {"", ""},
      // The reader skips white space before the number, a form feed too.
      {" \f2:3/4", "\f2:3/4 zone"},
  };
  for (const auto& c : cases) {
    AddressFixture f;
    // The value is joined straight to the keyword, so the blank, tab or form feed before the
    // number is part of the case.
    f.host.add_file("Lines.Cfg", std::string("Boss") + c.value + "\n");
    BossListener listener;
    parse_config_file(f.host, f.record, f.state, "Lines.Cfg", listener, LineFilter::keyword_lines);
    // Comparing with a list of one also shows that the line is reported exactly once, even when
    // its value is empty.
    EXPECT_EQ(listener.lines, std::vector<std::string>{c.heard}) << c.value;
  }
}

}  // namespace
}  // namespace tolv
