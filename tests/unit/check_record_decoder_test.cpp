/*
 * Encodes a sample record, decodes the bytes and checks the fields by name, which holds the
 * encoders and the decoder to one layout. Two images are covered, the control file and Mail.Sys,
 * the second filled from the same kind of ControlRecord. The later tests change single bytes of a
 * good image and check which field the comparison names, its note, or the heading.
 */
#include <gtest/gtest.h>

#include "check/record_decoder.h"
#include "output/control_record.h"
#include "output/mail_sys_record.h"

namespace tolv::check {
namespace {

// Sets two addresses, all three paths and both names, and leaves the rest as init_control_record
// made it. A test that needs an unset path or an odd address changes its own copy before encoding.
ControlRecord sample_record() {
  ControlRecord record;
  init_control_record(record);
  record.addresses[0] = NodeAddress{2, 31012, 12, 0};
  record.addresses[1] = NodeAddress{3, 634, 70, 0};
  record.netmail_path = "Mail\\Netmail\\";
  record.netfile_path = "Mail\\Inbound\\";
  record.hold_path = "Mail\\Outbound\\";
  record.system_name = "My BBS";
  record.sysop_name = "Jane";
  return record;
}

// The length is passed along because an image is binary: without it the string would end at the
// first zero byte.
template <std::size_t N>
std::string bytes(const std::array<unsigned char, N>& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// nth counts from zero among the fields of one name, since several runs are all called "reserved".
// The result refers into the record, so the record must outlive it.
const DecodedField& field(const DecodedRecord& record, const std::string& name,
                          std::size_t nth = 0) {
  for (const DecodedField& each : record.fields) {
    // nth goes down only on a name match, because && stops before it otherwise.
    if (each.name == name && nth-- == 0) return each;
  }
  // An unknown name fails the test with that name in the message.
  throw std::runtime_error("no field " + name);
}

// The fields cover the whole image without gaps or overlaps, in order.
TEST(CheckRecordDecoder, FieldsTileTheImage) {
  const ControlRecord record = sample_record();
  const std::pair<RecordKind, std::string> images[] = {
      {RecordKind::control_file, bytes(encode_control_record(record))},
      {RecordKind::mail_sys, bytes(encode_mail_sys_record(fill_mail_sys_record(record)))},
  };
  for (const auto& [kind, image] : images) {
    // Where the following field must start: a gap makes the next offset larger than this, an
    // overlap smaller.
    std::size_t next = 0;
    for (const DecodedField& each : decode_record(kind, image).fields) {
      EXPECT_EQ(each.offset, next) << each.name;
      next = each.offset + each.size;
    }
    // Without this, bytes left over behind the last field would go unnoticed.
    EXPECT_EQ(next, image.size());
  }
}

TEST(CheckRecordDecoder, ControlFileFieldsAreWhatTheEncoderWrote) {
  ControlRecord record = sample_record();
  record.hold_path.reset();
  // In 16 bits -1 is 0xFFFF, which the control file's address shows unsigned, as 65535.
  record.addresses[2] = NodeAddress{1, -1, -1, 0};
  const DecodedRecord decoded =
      decode_record(RecordKind::control_file, bytes(encode_control_record(record)));
  EXPECT_EQ(field(decoded, "version").value, "16");
  EXPECT_EQ(field(decoded, "addresses[0]").value, "2:31012/12.0");
  EXPECT_EQ(field(decoded, "addresses[0]").note, "the main address");
  EXPECT_EQ(field(decoded, "addresses[1]").address, (NodeAddress{3, 634, 70, 0}));
  EXPECT_EQ(field(decoded, "addresses[2]").value, "1:65535/65535.0");
  EXPECT_EQ(field(decoded, "addresses[3]").value, "empty");
  EXPECT_EQ(field(decoded, "netmail_path").value, "set");
  EXPECT_EQ(field(decoded, "hold_path").value, "not set");
  EXPECT_EQ(field(decoded, "sysop_name").present, true);
  for (std::size_t nth = 0; nth < 4; ++nth)
    EXPECT_EQ(field(decoded, "reserved", nth).value, "zero");
}

TEST(CheckRecordDecoder, MailSysFieldsAreWhatTheEncoderWrote) {
  ControlRecord record = sample_record();
  // The main address fills net and node; the alternate pair comes from the second address, so
  // 3:634/70 gives alt_net 634 and alt_node 70.
  record.addresses[0] = NodeAddress{1, -1, -1, 0};
  const DecodedRecord decoded = decode_record(
      RecordKind::mail_sys, bytes(encode_mail_sys_record(fill_mail_sys_record(record))));
  EXPECT_EQ(field(decoded, "node").number, -1);
  // Here the same 16 bits are read as signed, and the unsigned reading stands beside it.
  EXPECT_EQ(field(decoded, "node").value, "-1 (65535 unsigned)");
  EXPECT_EQ(field(decoded, "net").number, -1);
  EXPECT_EQ(field(decoded, "alt_node").number, 70);
  EXPECT_EQ(field(decoded, "alt_net").number, 634);
  EXPECT_EQ(field(decoded, "netmail_path").text, "Mail\\Netmail\\");
  EXPECT_EQ(field(decoded, "netfile_path").text, "Mail\\Inbound\\");
  EXPECT_EQ(field(decoded, "netfile_path").note, "inbound file directory");
  EXPECT_EQ(field(decoded, "reserved").value, "zero");
}

// Damage one byte at a time, the way a stray write would, and name the field.
TEST(CheckRecordDecoder, DamagedBytesAreNamed) {
  const ControlRecord record = sample_record();
  // A damaged reserved byte is named by the start of its run, not by its own offset: byte 300 is
  // reported as "reserved bytes at 122". Byte 87 of Mail.Sys lies behind the end of the short
  // netmail path, so the text stays the same and yet the field must differ.
  const struct {
    RecordKind kind;
    std::size_t offset;
    unsigned char byte;
    const char* differing;
    const char* note;  // of the damaged field, "" for any
  } cases[] = {
      {RecordKind::control_file, 0, 15, "version", "not the version 16 format"},
      {RecordKind::control_file, 1, 7, "reserved bytes at 1",
       "1 byte not zero, the first at offset 1"},
      {RecordKind::control_file, 300, 1, "reserved bytes at 122", ""},
      {RecordKind::control_file, 10, 9, "addresses[1]", ""},
      {RecordKind::control_file, 524, 0, "", ""},  // hold_path 1 -> 0 below
      {RecordKind::control_file, 530, 1, "reserved bytes at 528", ""},
      {RecordKind::control_file, 764, 1, "reserved bytes at 552", ""},
      {RecordKind::mail_sys, 5, 1, "reserved bytes at 2", ""},
      {RecordKind::mail_sys, 8, 'X', "netmail_path", "netmail directory"},
      {RecordKind::mail_sys, 87, 'X', "netmail_path",
       "netmail directory; bytes after the terminating zero are not zero"},
      {RecordKind::mail_sys, 169, 1, "net", ""},
      {RecordKind::mail_sys, 173, 1, "alt_net", ""},
  };
  for (const auto& c : cases) {
    const std::string good = c.kind == RecordKind::control_file
                                 ? bytes(encode_control_record(record))
                                 : bytes(encode_mail_sys_record(fill_mail_sys_record(record)));
    std::string bad = good;
    // at() throws for an offset outside the image, so a wrong row cannot write past its end.
    bad.at(c.offset) = static_cast<char>(c.byte);
    const std::vector<FieldDifference> differing =
        differing_fields(decode_record(c.kind, good), decode_record(c.kind, bad));
    // An empty name in the table stands for hold_path.
    const std::string expected = *c.differing ? c.differing : "hold_path";
    // Must stop the test when it fails, because element 0 is read next.
    ASSERT_EQ(differing.size(), 1u) << "offset " << c.offset;
    EXPECT_EQ(differing[0].field, expected) << "offset " << c.offset;
    EXPECT_NE(differing[0].old_value, differing[0].new_value) << "offset " << c.offset;
    if (*c.note) {
      for (const DecodedField& each : decode_record(c.kind, bad).fields) {
        // Looks the field up by its byte range, since the name in the difference, such as
        // "reserved bytes at 122", is not the decoded field's own name.
        if (c.offset >= each.offset && c.offset < each.offset + each.size) {
          EXPECT_EQ(each.note, c.note) << "offset " << c.offset;
        }
      }
    }
  }
}

// The heading says what the version byte holds, not what it should hold.
TEST(CheckRecordDecoder, HeadingWordsGiveTheVersionByte) {
  const std::string good = bytes(encode_control_record(sample_record()));
  const struct {
    unsigned char version;
    const char* words;
  } cases[] = {
      {16, "a version 16 control file (Tolvane.Prm, 765 bytes)"},
      {0,
       "a control file with version byte 0, not the version 16 that tolvctl writes "
       "(Tolvane.Prm, 765 bytes)"},
      {249,
       "a control file with version byte 249, not the version 16 that tolvctl writes "
       "(Tolvane.Prm, 765 bytes)"},
  };
  for (const auto& c : cases) {
    // Each row starts again from the good image, so only the version byte differs.
    std::string image = good;
    // 249 does not fit a signed char, so the decoder has to read the byte as unsigned to print it
    // as 249.
    image.at(control_layout::kVersion) = static_cast<char>(c.version);
    EXPECT_EQ(record_words(decode_record(RecordKind::control_file, image)), c.words);
  }
  const std::string mail_sys = bytes(encode_mail_sys_record(fill_mail_sys_record(sample_record())));
  EXPECT_EQ(record_words(decode_record(RecordKind::mail_sys, mail_sys)),
            "a Mail.Sys file (174 bytes)");
}

// Another writer may mark a set field with any nonzero value.
TEST(CheckRecordDecoder, ReferencesCompareAsSetOrNotSet) {
  const std::string good = bytes(encode_control_record(sample_record()));
  std::string other = good;
  // Changes the third byte of the reference, so its number differs while it stays nonzero. Going
  // from 1 to 0, as at offset 524 in the damage table, does count as a difference.
  other.at(control_layout::kSystemName + 2) = 0x40;
  EXPECT_TRUE(differing_fields(decode_record(RecordKind::control_file, good),
                               decode_record(RecordKind::control_file, other))
                  .empty());
}

}  // namespace
}  // namespace tolv::check
