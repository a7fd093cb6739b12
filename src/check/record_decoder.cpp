#include "check/record_decoder.h"

#include <cstdint>

#include "output/control_record.h"
#include "output/mail_sys_record.h"

namespace tolv::check {

namespace {

class ImageReader {
 public:
  explicit ImageReader(std::string_view image) : image_(image) {}

  unsigned char byte(std::size_t offset) const {
    return static_cast<unsigned char>(image_.at(offset));
  }
  std::int16_t i16(std::size_t offset) const {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(byte(offset) | static_cast<unsigned>(byte(offset + 1)) << 8));
  }
  std::uint32_t u32(std::size_t offset) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(byte(offset + i)) << (8 * i);
    }
    return value;
  }
  std::string_view bytes(std::size_t offset, std::size_t size) const {
    return image_.substr(offset, size);
  }

 private:
  std::string_view image_;
};

DecodedField make_field(std::size_t offset, std::size_t size, std::string name, std::string value,
                        std::string note) {
  DecodedField field;
  field.offset = offset;
  field.size = size;
  field.name = std::move(name);
  field.value = std::move(value);
  field.note = std::move(note);
  return field;
}

std::string signed_words(std::int16_t value) {
  std::string words = std::to_string(value);
  if (value < 0) words += " (" + std::to_string(static_cast<std::uint16_t>(value)) + " unsigned)";
  return words;
}

DecodedField number_field(const ImageReader& image, std::size_t offset, std::string name,
                          std::string note) {
  DecodedField field =
      make_field(offset, 2, std::move(name), signed_words(image.i16(offset)), std::move(note));
  field.number = image.i16(offset);
  return field;
}

DecodedField reserved_field(const ImageReader& image, std::size_t begin, std::size_t end) {
  DecodedField field = make_field(begin, end - begin, "reserved", "zero", "");
  std::size_t nonzero = 0;
  std::size_t first = end;
  for (std::size_t at = begin; at < end; ++at) {
    if (image.byte(at) == 0) continue;
    ++nonzero;
    if (first == end) first = at;
  }
  if (nonzero != 0) {
    field.value = "not zero";
    field.note = std::to_string(nonzero) + " byte" + (nonzero == 1 ? "" : "s") +
                 " not zero, the first at offset " + std::to_string(first);
  }
  return field;
}

DecodedField address_field(const ImageReader& image, std::size_t slot) {
  using namespace control_layout;
  const std::size_t offset = kAddresses + slot * kAddressSize;
  const NodeAddress address{image.i16(offset), image.i16(offset + 2), image.i16(offset + 4),
                            image.i16(offset + 6)};
  DecodedField field = make_field(offset, kAddressSize, "addresses[" + std::to_string(slot) + "]",
                                  format_address(address), "");
  if (address == NodeAddress{}) {
    field.value = "empty";
  } else if (slot == 0) {
    field.note = "the main address";
  }
  if (address.zone == 0 && address != NodeAddress{}) field.note = "zone 0: not shown as an address";
  field.address = address;
  return field;
}

DecodedField reference_field(const ImageReader& image, std::size_t offset, std::string name,
                             const std::string& what) {
  const std::uint32_t value = image.u32(offset);
  DecodedField field = make_field(
      offset, control_layout::kReferenceSize, std::move(name), value != 0 ? "set" : "not set",
      what +
          (value != 0 ? " given (the field holds " + std::to_string(value) + ")" : " not given"));
  field.present = value != 0;
  field.number = value;
  return field;
}

DecodedField text_field(const ImageReader& image, std::size_t offset, std::string name,
                        std::string what) {
  using namespace mail_sys_layout;
  const std::string_view raw = image.bytes(offset, kTextFieldSize);
  const std::size_t terminator = raw.find('\0');
  const std::string_view text = raw.substr(0, terminator);
  DecodedField field =
      make_field(offset, kTextFieldSize, std::move(name), std::string(text), std::move(what));
  if (terminator == std::string_view::npos) {
    field.note += "; no terminating zero byte";
  } else if (raw.find_first_not_of('\0', terminator) != std::string_view::npos) {
    field.note += "; bytes after the terminating zero are not zero";
  }
  if (text.empty()) field.value = "empty";
  field.text = std::string(text);
  return field;
}

DecodedRecord decode_control_file(const ImageReader& image) {
  using namespace control_layout;
  DecodedRecord record{RecordKind::control_file, {}};
  std::vector<DecodedField>& fields = record.fields;
  const unsigned version = image.byte(kVersion);
  DecodedField version_field =
      make_field(kVersion, 1, "version", std::to_string(version),
                 version == kVersionNumber ? "format version 16" : "not the version 16 format");
  version_field.number = version;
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
  return field.value + '\0' + field.note;
}

}  // namespace

std::string record_words(const DecodedRecord& record) {
  if (record.kind == RecordKind::mail_sys) return "a Mail.Sys file (174 bytes)";
  const long long version = record.fields.front().number.value_or(0);
  if (version == control_layout::kVersionNumber) {
    return "a version 16 control file (Tolvane.Prm, 765 bytes)";
  }
  return "a control file with version byte " + std::to_string(version) +
         ", not the version 16 that tolvctl writes (Tolvane.Prm, 765 bytes)";
}

DecodedRecord decode_record(RecordKind kind, std::string_view image) {
  const ImageReader reader(image);
  return kind == RecordKind::control_file ? decode_control_file(reader) : decode_mail_sys(reader);
}

std::vector<std::string> differing_fields(const DecodedRecord& a, const DecodedRecord& b) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i) {
    const DecodedField& field = a.fields[i];
    if (comparable(field) == comparable(b.fields[i])) continue;
    const std::string name =
        field.name == "reserved" ? "reserved bytes at " + std::to_string(field.offset) : field.name;
    names.push_back(name);
  }
  return names;
}

}  // namespace tolv::check
