/*
 * Checks that a record's kind can be told from its size alone, and that record_image gives the
 * same bytes as calling the encoder of that kind directly. Both images start from one
 * ControlRecord; the Mail.Sys one goes through fill_mail_sys_record first.
 */
#include "output/records.h"

#include <gtest/gtest.h>

#include "output/control_record.h"
#include "output/mail_sys_record.h"

namespace tolv {
namespace {

TEST(Records, KindBySize) {
  EXPECT_EQ(record_kind_of_size(765), RecordKind::control_file);
  EXPECT_EQ(record_kind_of_size(174), RecordKind::mail_sys);
  // Sizes next to the valid ones must give no kind at all, so a file short or long by one byte is
  // not recognised.
  for (std::size_t size : {0u, 173u, 175u, 764u, 766u, 768u}) {
    EXPECT_FALSE(record_kind_of_size(size).has_value()) << size;
  }
}

// Each kind's image is the one its encoder writes, of the size that tells
// the kind, under the name tolvctl gives the file.
TEST(Records, EachImageIsItsEncodersUnderItsName) {
  ControlRecord record;
  init_control_record(record);
  record.addresses[1] = NodeAddress{3, 634, 70, 0};
  record.netmail_path = "Mail\\Netmail\\";
  record.system_name = "My BBS";
  const ControlImage control = encode_control_record(record);
  const MailSysImage mail_sys = encode_mail_sys_record(fill_mail_sys_record(record));
  const struct {
    RecordKind kind;
    std::string image;
    const char* name;
  } cases[] = {
      {RecordKind::control_file, std::string(control.begin(), control.end()), "Tolvane.Prm"},
      {RecordKind::mail_sys, std::string(mail_sys.begin(), mail_sys.end()), "Mail.Sys"},
  };
  // The loop indexes both arrays together, so a difference in length has to stop the test before
  // it reads past the shorter one.
  ASSERT_EQ(std::size(kRecordKinds), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(kRecordKinds[i], c.kind) << c.name << ": in the order tolvctl writes them";
    EXPECT_EQ(record_image(c.kind, record), c.image) << c.name;
    EXPECT_EQ(record_kind_of_size(c.image.size()), c.kind) << c.name;
    EXPECT_EQ(record_file_name(c.kind), c.name);
  }
}

}  // namespace
}  // namespace tolv
