#include "output/control_record.h"

#include <gtest/gtest.h>

#include "fake_host.h"

namespace tolv {
namespace {

// Fills all five settings and leaves the addresses at their defaults, so that the one thing a test
// changes afterwards decides its outcome.
ControlRecord complete_record() {
  ControlRecord record;
  init_control_record(record);
  record.system_name = "My BBS";
  record.sysop_name = "Jim";
  record.netmail_path = "M:\\Mail\\";
  record.netfile_path = "M:\\Files\\";
  record.hold_path = "M:\\Hold\\";
  return record;
}

TEST(ControlRecord, Defaults) {
  ControlRecord record;
  init_control_record(record);
  EXPECT_EQ(record.version, 16);
  EXPECT_EQ(record.addresses[0], (NodeAddress{1, -1, -1, 0}));
  for (std::size_t slot = 1; slot < record.addresses.size(); ++slot) {
    EXPECT_EQ(record.addresses[slot], NodeAddress{}) << slot;
  }
  EXPECT_FALSE(record.system_name || record.sysop_name || record.netmail_path ||
               record.netfile_path || record.hold_path);
}

// Finishing touches slot 0 only. With a nonzero point, the private net becomes the net and the
// point becomes the node: 1:234/5.6 with private net 900 gives 1:900/6.0. With no private net the
// converted net is 0, which counts as incomplete, as zone 0 does; the default of -1 passes.
TEST(ControlRecord, FinishingConvertsAPointAndDecidesCompleteness) {
  const struct {
    const char* name;
    NodeAddress main;
    std::int16_t private_net;
    bool drop_setting;
    NodeAddress finished;
    bool complete;
  } cases[] = {
      {"no address lines", {1, -1, -1, 0}, 0, false, {1, -1, -1, 0}, true},
      {"node", {2, 250, 300, 0}, 900, false, {2, 250, 300, 0}, true},
      {"point with private net", {1, 234, 5, 6}, 900, false, {1, 900, 6, 0}, true},
      {"point without private net", {1, 234, 5, 6}, 0, false, {1, 0, 6, 0}, false},
      {"zone 0", {0, 234, 5, 0}, 0, false, {0, 234, 5, 0}, false},
      {"net 0", {1, 0, 5, 0}, 0, false, {1, 0, 5, 0}, false},
      {"a setting missing", {1, 234, 5, 0}, 0, true, {1, 234, 5, 0}, false},
  };
  for (const auto& c : cases) {
    ControlRecord record = complete_record();
    record.addresses[0] = c.main;
    record.addresses[1] = {1, 2, 3, 4};
    if (c.drop_setting) record.hold_path.reset();
    ConversionState state;
    state.private_net = c.private_net;
    finish_control_record(record, state);
    EXPECT_EQ(record.addresses[0], c.finished) << c.name;
    EXPECT_EQ(record.addresses[1], (NodeAddress{1, 2, 3, 4})) << c.name << ": slot 1 unchanged";
    EXPECT_EQ(state.setup_complete, c.complete) << c.name;
  }
}

// The completeness test names each piece that is missing, in its order,
// and nothing for a complete record.
TEST(ControlRecord, MissingPiecesInTheirOrder) {
  using P = SetupPiece;
  EXPECT_EQ(missing_pieces(complete_record()), std::vector<SetupPiece>{});
  ControlRecord empty;
  init_control_record(empty);
  empty.addresses[0] = NodeAddress{0, 0, 5, 0};
  EXPECT_EQ(missing_pieces(empty),
            (std::vector<SetupPiece>{P::system_name, P::sysop_name, P::netmail_path,
                                     P::netfile_path, P::hold_path, P::main_zone, P::main_net}));
  ControlRecord no_sysop = complete_record();
  no_sysop.sysop_name.reset();
  no_sysop.addresses[0].net = 0;
  EXPECT_EQ(missing_pieces(no_sysop), (std::vector<SetupPiece>{P::sysop_name, P::main_net}));
}

TEST(ControlRecord, ImageBytes) {
  ControlRecord record = complete_record();
  record.addresses[0] = {1, 234, 5, 0};
  record.addresses[14] = {-1, 0x1234, 2, 3};
  const ControlImage image = encode_control_record(record);
  ASSERT_EQ(image.size(), 765u);
  EXPECT_EQ(image[0], 16);
  EXPECT_EQ(image[1], 0);
  const unsigned char slot0[] = {1, 0, 234, 0, 5, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(slot0), std::end(slot0), image.begin() + 2));
  const unsigned char slot14[] = {0xFF, 0xFF, 0x34, 0x12, 2, 0, 3, 0};
  // Addresses follow the 2-byte version at 8 bytes a slot, low byte first. Slot 14 therefore
  // starts at 2 + 14 * 8 = 114 and ends at 121, right before the first reserved range; 0x1234 is
  // stored as 34 12 and -1 as FF FF.
  EXPECT_TRUE(std::equal(std::begin(slot14), std::end(slot14), image.begin() + 2 + 14 * 8));
  const std::pair<std::size_t, std::size_t> reserved[] = {{122, 516}, {528, 544}, {552, 765}};
  for (const auto& [begin, end] : reserved) {
    for (std::size_t i = begin; i < end; ++i) EXPECT_EQ(image[i], 0) << "byte " << i;
  }
  // The texts of the settings are not in the image: a setting that is present leaves only a 4-byte
  // little-endian 1, an absent one a 0.
  for (std::size_t offset : {516u, 520u, 524u, 544u, 548u}) {
    EXPECT_EQ(
        image[offset] | image[offset + 1] << 8 | image[offset + 2] << 16 | image[offset + 3] << 24,
        1)
        << "reference at " << offset;
  }
  record.hold_path.reset();
  EXPECT_EQ(encode_control_record(record)[524], 0) << "absent setting";
  // Two records built separately must encode alike, so no memory address or uninitialised byte may
  // reach the image.
  EXPECT_EQ(encode_control_record(complete_record()), encode_control_record(complete_record()));
}

TEST(ControlRecord, WriteControlFile) {
  const struct {
    std::optional<std::string> config_dir;
    const char* path;
  } cases[] = {{std::nullopt, "Tolvane.Prm"}, {"M:\\Zido\\", "M:\\Zido\\Tolvane.Prm"}};
  for (const auto& c : cases) {
    testing::FakeHost host;
    ConversionState state;
    state.config_dir = c.config_dir;
    const ControlRecord record = complete_record();
    ASSERT_EQ(write_control_file(host, record, state).stage, platform::WriteStage::written);
    const ControlImage image = encode_control_record(record);
    EXPECT_EQ(host.file(c.path), std::string(image.begin(), image.end()));
    EXPECT_EQ(host.out,
              "Version 16 Control file successfully written\r\n"
              "vQLT 1.30 or above is required to use it\r\n\r\n");
  }
  // Either failing stage must come back to the caller with its reason unchanged.
  for (auto stage : {platform::WriteStage::open_failed, platform::WriteStage::write_failed}) {
    testing::FakeHost host;
    host.fail_writes("Tolvane.Prm", stage, platform::Failure::disk_full);
    const platform::WriteOutcome result =
        write_control_file(host, complete_record(), ConversionState{});
    EXPECT_EQ(result.stage, stage);
    EXPECT_EQ(result.failure, platform::Failure::disk_full);
    EXPECT_EQ(host.out, "") << "no success lines after a failure";
  }
}

}  // namespace
}  // namespace tolv
