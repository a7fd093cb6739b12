/*
 * Turns the raw bytes of a record into a list of fields in layout order, and compares two such
 * lists. decode_record picks a decoder by kind; the decoder walks its layout by offset and builds
 * the fields through small helpers, which set the words to show and, where there is more to tell,
 * the typed value beside them. One kind gives the same fields in the same order whatever the bytes
 * hold, so differing_fields can pair two records by index. The helpers check no offsets
 * themselves, which is why the image must have the record's size before it is decoded.
 */
#include "check/record_decoder.h"

#include <cstdint>

#include "check/report.h"
#include "output/byte_image.h"
#include "output/control_record.h"
#include "output/mail_sys_record.h"

namespace tolv::check {

namespace {

std::string signed_words(std::int16_t value) {
  std::string words = std::to_string(value);
  // The cast keeps the 16 bits and drops the sign, so -1 reads "-1 (65535 unsigned)".
  if (value < 0) words += " (" + std::to_string(static_cast<std::uint16_t>(value)) + " unsigned)";
  return words;
}

DecodedField number_field(const ImageReader& image, std::size_t offset, std::string name,
                          std::string note) {
  DecodedField field{offset, 2, std::move(name), signed_words(image.i16(offset)), std::move(note)};
  field.number = image.i16(offset);
  return field;
}

// Covers the bytes from `begin` up to but not including `end`. `first` starts at `end`, which no
// byte in the range can have, so that value means no nonzero byte has been met yet.
DecodedField reserved_field(const ImageReader& image, std::size_t begin, std::size_t end) {
  DecodedField field{begin, end - begin, "reserved", "zero", ""};
  std::size_t nonzero = 0;
  std::size_t first = end;
  for (std::size_t at = begin; at < end; ++at) {
    if (image.byte(at) == 0) continue;
    ++nonzero;
    if (first == end) first = at;
  }
  if (nonzero != 0) {
    field.value = "not zero";
    field.note = counted(nonzero, "byte", "bytes") + " not zero, the first at offset " +
                 std::to_string(first);
  }
  return field;
}

DecodedField address_field(const ImageReader& image, std::size_t slot) {
  using namespace control_layout;
  const std::size_t offset = kAddresses + slot * kAddressSize;
  // Four signed 16-bit numbers, two bytes apart, from the start of the slot.
  const NodeAddress address{image.i16(offset), image.i16(offset + 2), image.i16(offset + 4),
                            image.i16(offset + 6)};
  DecodedField field{offset, kAddressSize, "addresses[" + std::to_string(slot) + "]",
                     format_address(address), ""};
  if (address == NodeAddress{}) {
    field.value = "empty";
  } else if (slot == 0) {
    field.note = "the main address";
  }
  // Comes after the slot test so that it replaces "the main address" when slot 0 has zone 0 but
  // some other number set. A slot of all zeros stays "empty" without this note.
  if (address.zone == 0 && address != NodeAddress{}) field.note = "zone 0: not shown as an address";
  field.address = address;
  return field;
}

DecodedField reference_field(const ImageReader& image, std::size_t offset, std::string name,
                             const std::string& what) {
  // Zero is the one value that means not set. The raw number is still kept in the note and in
  // `number`, though comparable() leaves it out.
  const std::uint32_t value = image.u32(offset);
  DecodedField field{offset, control_layout::kReferenceSize, std::move(name),
                     value != 0 ? "set" : "not set",
                     what + (value != 0 ? " given (the field holds " + std::to_string(value) + ")"
                                        : " not given")};
  field.present = value != 0;
  field.number = value;
  return field;
}

DecodedField text_field(const ImageReader& image, std::size_t offset, std::string name,
                        std::string what) {
  using namespace mail_sys_layout;
  const std::string_view raw = image.bytes(offset, kTextFieldSize);
  const std::size_t terminator = raw.find('\0');
  // Without a zero byte `terminator` is npos, and substr then takes the whole field, so a text
  // that fills it is kept in full.
  const std::string_view text = raw.substr(0, terminator);
  DecodedField field{offset, kTextFieldSize, std::move(name), std::string(text), std::move(what)};
  if (terminator == std::string_view::npos) {
    field.note += "; no terminating zero byte";
  } else if (raw.find_first_not_of('\0', terminator) != std::string_view::npos) {
    field.note += "; bytes after the terminating zero are not zero";
  }
  // Only the words say "empty"; `text` stays an empty string, so scripts and field_value_words see
  // the real content.
  if (text.empty()) field.value = "empty";
  field.text = std::string(text);
  return field;
}

DecodedRecord decode_control_file(const ImageReader& image) {
  using namespace control_layout;
  DecodedRecord record{RecordKind::control_file, {}};
  std::vector<DecodedField>& fields = record.fields;
  const unsigned version = image.byte(kVersion);
  DecodedField version_field{
      kVersion, 1, "version", std::to_string(version),
      version == kVersionNumber ? "format version 16" : "not the version 16 format"};
  version_field.number = version;
  // The version must stay the first field: record_words reads it from fields.front(). The other
  // fields are decoded by the same layout even when the version is a different one.
  fields.push_back(version_field);
  fields.push_back(reserved_field(image, kVersion + 1, kAddresses));
  for (std::size_t slot = 0; slot < kAddressSlots; ++slot) {
    fields.push_back(address_field(image, slot));
  }
  fields.push_back(reserved_field(image, kAddressesEnd, kNetmailPath));
  fields.push_back(reference_field(image, kNetmailPath, "netmail_path", "netmail directory"));
  fields.push_back(reference_field(image, kNetfilePath, "netfile_path", "inbound file directory"));
  fields.push_back(reference_field(image, kHoldPath, "hold_path", "hold directory"));
  fields.push_back(reserved_field(image, kHoldPath + kReferenceSize, kSystemName));
  fields.push_back(reference_field(image, kSystemName, "system_name", "system name"));
  fields.push_back(reference_field(image, kSysopName, "sysop_name", "operator name"));
  fields.push_back(reserved_field(image, kSysopName + kReferenceSize, kSize));
  return record;
}

DecodedRecord decode_mail_sys(const ImageReader& image) {
  using namespace mail_sys_layout;
  DecodedRecord record{RecordKind::mail_sys, {}};
  std::vector<DecodedField>& fields = record.fields;
  fields.push_back(number_field(image, kNode, "node", "the main address's node"));
  // The gap starts after the two bytes of the node number.
  fields.push_back(reserved_field(image, kNode + 2, kNetmailPath));
  fields.push_back(text_field(image, kNetmailPath, "netmail_path", "netmail directory"));
  fields.push_back(text_field(image, kNetfilePath, "netfile_path", "inbound file directory"));
  fields.push_back(number_field(image, kNet, "net", "the main address's net"));
  fields.push_back(number_field(image, kAltNode, "alt_node", "the second address's node"));
  fields.push_back(number_field(image, kAltNet, "alt_net", "the second address's net"));
  return record;
}

// What two fields are compared on: a reference only tells set from not set,
// since the value in a set one means nothing outside the program that wrote it.
std::string comparable(const DecodedField& field) {
  if (field.present) return *field.present ? "set" : "not set";
  // The zero byte keeps value and note apart, so "ab" with note "c" differs from "a" with note
  // "bc". A text value is cut at its first zero, so it cannot hold the separator itself.
  return field.value + '\0' + field.note;
}

}  // namespace

std::string record_words(const DecodedRecord& record) {
  const std::string name(record_file_name(record.kind));
  const std::string size = std::to_string(record_size(record.kind)) + " bytes";
  if (record.kind == RecordKind::mail_sys) return "a " + name + " file (" + size + ")";
  const long long version = record.fields.front().number.value_or(0);
  const std::string file = " (" + name + ", " + size + ")";
  if (version == control_layout::kVersionNumber) return "a version 16 control file" + file;
  return "a control file with version byte " + std::to_string(version) +
         ", not the version 16 that tolvctl writes" + file;
}

std::optional<std::string> read_up_to(platform::InputFile& file, std::size_t limit) {
  std::string bytes;
  char buffer[4096];
  // The test is "at most", so a file of exactly `limit` bytes gets one more read to find its end.
  // A longer file comes back with more than `limit` bytes, by up to one buffer of 4096, and the
  // caller can tell it by its size.
  while (bytes.size() <= limit) {
    const std::ptrdiff_t got = file.read(buffer, sizeof buffer);
    // A failed read drops the bytes already gathered, so a partial file is not taken for a short
    // one.
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

// A reference's value is already "set" or "not set".
std::string field_value_words(const DecodedField& field) {
  // Goes by `text` and not by `value`, so an empty text is shown quoted and not as the word
  // "empty".
  return field.text ? quoted(*field.text) : shown(field.value);
}

DecodedRecord decode_record(RecordKind kind, std::string_view image) {
  const ImageReader reader(image);
  return kind == RecordKind::control_file ? decode_control_file(reader) : decode_mail_sys(reader);
}

std::vector<FieldDifference> differing_fields(const DecodedRecord& old_record,
                                              const DecodedRecord& new_record) {
  std::vector<FieldDifference> differing;
  for (std::size_t i = 0; i < old_record.fields.size() && i < new_record.fields.size(); ++i) {
    const DecodedField& field = old_record.fields[i];
    const DecodedField& other = new_record.fields[i];
    if (comparable(field) == comparable(other)) continue;
    // Several fields of one record are named "reserved", so the offset is needed to tell them
    // apart.
    const std::string name =
        field.name == "reserved" ? "reserved bytes at " + std::to_string(field.offset) : field.name;
    FieldDifference difference{name, field_value_words(field), field_value_words(other)};
    // Equal words differ in what the note says, such as bytes past a text.
    if (difference.old_value == difference.new_value) {
      // Two reserved ranges can both be "not zero" with different counts or first offsets; the
      // notes then show where they differ.
      if (!field.note.empty()) difference.old_value += " (" + field.note + ")";
      if (!other.note.empty()) difference.new_value += " (" + other.note + ")";
    }
    differing.push_back(std::move(difference));
  }
  return differing;
}

}  // namespace tolv::check
