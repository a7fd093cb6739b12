/*
 * Takes a control record from starting values to bytes on disk. init_control_record resets
 * everything, so it comes before any setting is stored; finish_control_record then settles the
 * main address and the completeness verdict. Encoding reads the record as it stands, so it has to
 * follow finishing.
 */
#include "output/control_record.h"

#include "output/byte_image.h"
#include "output/file_image.h"
#include "platform/console.h"

namespace tolv {

using namespace control_layout;

void init_control_record(ControlRecord& record) {
  record = ControlRecord{};
  record.version = kVersionNumber;
  // Parts still at -1 when the record is encoded become the bytes FF FF.
  record.addresses[0] = NodeAddress{1, -1, -1, 0};
}

void finish_control_record(ControlRecord& record, ConversionState& state) {
  NodeAddress& main = record.addresses[0];
  // With private net 1000, 2:280/5 point 7 becomes 2:1000/7 point 0. The node must take the
  // point's number before that is cleared; the zero point makes a second call leave the address
  // alone.
  if (main.point != 0) {
    main.net = state.private_net;
    main.node = main.point;
    main.point = 0;
  }
  // Judged after the conversion, because a point's net now comes from private_net: if that is 0,
  // main_net counts as missing.
  state.setup_complete = missing_pieces(record).empty();
}

std::vector<SetupPiece> missing_pieces(const ControlRecord& record) {
  std::vector<SetupPiece> missing;
  const auto need = [&missing](bool present, SetupPiece piece) {
    if (!present) missing.push_back(piece);
  };
  need(record.system_name.has_value(), SetupPiece::system_name);
  need(record.sysop_name.has_value(), SetupPiece::sysop_name);
  need(record.netmail_path.has_value(), SetupPiece::netmail_path);
  need(record.netfile_path.has_value(), SetupPiece::netfile_path);
  need(record.hold_path.has_value(), SetupPiece::hold_path);
  need(record.addresses[0].zone != 0, SetupPiece::main_zone);
  need(record.addresses[0].net != 0, SetupPiece::main_net);
  return missing;
}

ControlImage encode_control_record(const ControlRecord& record) {
  ControlImage image{};
  image[kVersion] = record.version;
  for (std::size_t slot = 0; slot < kAddressSlots; ++slot) {
    const NodeAddress& address = record.addresses[slot];
    // Slot 1 starts at 2 + 1 * 8 = 10, so its point lands at 16.
    const std::size_t offset = kAddresses + slot * kAddressSize;
    put_i16(image, offset, address.zone);
    put_i16(image, offset + 2, address.net);
    put_i16(image, offset + 4, address.node);
    put_i16(image, offset + 6, address.point);
  }
  // The field holds only presence, 1 or 0, never the text; a present but empty setting still gives
  // 1.
  const auto reference = [](const std::optional<std::string>& text) {
    return text ? kPresentReference : 0u;
  };
  put_u32(image, kNetmailPath, reference(record.netmail_path));
  put_u32(image, kNetfilePath, reference(record.netfile_path));
  put_u32(image, kHoldPath, reference(record.hold_path));
  put_u32(image, kSystemName, reference(record.system_name));
  put_u32(image, kSysopName, reference(record.sysop_name));
  return image;
}

platform::WriteOutcome write_control_file(platform::Host& host, const ControlRecord& record,
                                          const ConversionState& state) {
  const ControlImage image = encode_control_record(record);
  platform::WriteOutcome result = write_file_image(
      host, state.config_dir, std::string(kControlFileName), image.data(), image.size());
  if (result.stage == platform::WriteStage::written) {
    platform::print_out(host, "Version 16 Control file successfully written\n");
    platform::print_out(host, "vQLT 1.30 or above is required to use it\n\n");
  }
  return result;
}

}  // namespace tolv
