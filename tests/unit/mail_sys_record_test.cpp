/*
 * Checks how a control record becomes the 174-byte image of MAIL.SYS. Filling picks the addresses
 * and paths from the control record, encoding lays them out at fixed offsets, and write_mail_sys
 * puts the result in the configuration directory and reports success.
 */
#include "output/mail_sys_record.h"

#include <gtest/gtest.h>

#include "fake_host.h"

namespace tolv {
namespace {

// Joins two bytes, low byte first, and narrows to signed, so that ff ff reads as -1.
std::int16_t at(const MailSysImage& image, std::size_t offset) {
  return static_cast<std::int16_t>(image[offset] | image[offset + 1] << 8);
}

// An empty slot 1 gives zeros, while the -1 values of slot 0 pass through unchanged.
TEST(MailSysRecord, FilledFromSlotsZeroAndOne) {
  const struct {
    const char* name;
    NodeAddress slot0;
    NodeAddress slot1;
    std::int16_t node, net, alt_node, alt_net;
  } cases[] = {
      {"single address", {1, 234, 5, 0}, {}, 5, 234, 0, 0},
      {"two addresses", {1, 234, 5, 0}, {2, 345, 6, 0}, 5, 234, 6, 345},
      {"converted point", {1, 900, 6, 0}, {}, 6, 900, 0, 0},
      {"no address lines", {1, -1, -1, 0}, {}, -1, -1, 0, 0},
  };
  for (const auto& c : cases) {
    ControlRecord control;
    init_control_record(control);
    control.addresses[0] = c.slot0;
    control.addresses[1] = c.slot1;
    control.netmail_path = "M:\\Mail\\";
    control.netfile_path = "M:\\In\\";
    const MailSysImage image = encode_mail_sys_record(fill_mail_sys_record(control));
    ASSERT_EQ(image.size(), 174u);
    EXPECT_EQ(at(image, 0), c.node) << c.name;
    EXPECT_EQ(at(image, 168), c.net) << c.name;
    EXPECT_EQ(at(image, 170), c.alt_node) << c.name;
    EXPECT_EQ(at(image, 172), c.alt_net) << c.name;
    // Bytes 2 to 7 lie between the first number and the first text, and stay zero.
    for (std::size_t i = 2; i < 8; ++i) EXPECT_EQ(image[i], 0) << c.name << " byte " << i;
  }
}

// The texts take 80 bytes each, from 8 and from 88. An 8-character path fills bytes 8 to 15 and
// leaves zeros up to 87; 79 characters leave just the terminator at 167.
TEST(MailSysRecord, TextFieldsAreTerminatedAndZeroFilled) {
  MailSysRecord record;
  record.netmail_path = "M:\\Mail\\";
  record.netfile_path = std::string(79, 'f');
  const MailSysImage image = encode_mail_sys_record(record);
  EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "M:\\Mail\\");
  for (std::size_t i = 16; i < 88; ++i) EXPECT_EQ(image[i], 0) << "byte " << i;
  EXPECT_EQ(std::string(image.begin() + 88, image.begin() + 167), std::string(79, 'f'));
  EXPECT_EQ(image[167], 0) << "terminator of a 79-character text";
}

// An unset text fits, and 80 characters would leave no room for the terminator.
TEST(MailSysRecord, TextLimit) {
  EXPECT_TRUE(mail_sys_text_fits(std::nullopt));
  EXPECT_TRUE(mail_sys_text_fits(std::string(79, 'x')));
  EXPECT_FALSE(mail_sys_text_fits(std::string(80, 'x')));
}

TEST(MailSysRecord, WriteMailSys) {
  testing::FakeHost host;
  ControlRecord control;
  init_control_record(control);
  control.netmail_path = "M:\\Mail\\";
  control.netfile_path = "M:\\In\\";
  ConversionState state;
  state.config_dir = "M:\\Zido\\";
  ASSERT_EQ(write_mail_sys(host, control, state).stage, platform::WriteStage::written);
  EXPECT_EQ(host.file("M:\\Zido\\Mail.Sys").size(), 174u);
  EXPECT_EQ(host.out, "MAIL.SYS file successfully written\r\n");
}

}  // namespace
}  // namespace tolv
