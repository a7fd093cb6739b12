// The version-16 control record, written byte for byte as Tolvane.Prm.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "state/control_values.h"
#include "state/conversion_state.h"

namespace tolv {

namespace control_layout {
constexpr std::size_t kVersion = 0;  // 1 byte, then 1 reserved byte
constexpr std::size_t kAddresses = 2;
constexpr std::size_t kAddressSize = 8;  // zone, net, node, point: 16 bits each
constexpr std::size_t kAddressesEnd = kAddresses + kAddressSlots * kAddressSize;  // 122
constexpr std::size_t kNetmailPath = 516;  // after 394 reserved bytes
constexpr std::size_t kNetfilePath = 520;
constexpr std::size_t kHoldPath = 524;
constexpr std::size_t kSystemName = 544;  // after 16 reserved bytes
constexpr std::size_t kSysopName = 548;
constexpr std::size_t kReferenceSize = 4;
constexpr std::size_t kSize = kSysopName + kReferenceSize + 213;
static_assert(kAddressesEnd == 122);
static_assert(kNetmailPath == kAddressesEnd + 394);
static_assert(kSystemName == kHoldPath + kReferenceSize + 16);
static_assert(kSize == 765, "Tolvane.Prm is 765 bytes");

constexpr std::uint8_t kVersionNumber = 16;
// A present setting is marked by this fixed value, so equal input always
// gives equal files; the readers only test the field for zero.
constexpr std::uint32_t kPresentReference = 1;
}  // namespace control_layout

using ControlImage = std::array<unsigned char, control_layout::kSize>;

void init_control_record(ControlRecord& record);

// Converts a point system's main address and decides setup_complete.
void finish_control_record(ControlRecord& record, ConversionState& state);

// What a complete setup needs, in the order a report names what is missing.
enum class SetupPiece {
  system_name,
  sysop_name,
  netmail_path,
  netfile_path,
  hold_path,
  main_zone,  // nonzero
  main_net,   // nonzero, a point's from its private net
};

// The completeness test: what a finished record lacks, none when its setup
// is complete.
std::vector<SetupPiece> missing_pieces(const ControlRecord& record);

ControlImage encode_control_record(const ControlRecord& record);

// The file's name in the configuration directory, and tolvctl's words when
// it cannot be replaced or written.
constexpr std::string_view kControlFileName = "Tolvane.Prm";
constexpr std::string_view kControlFileOpenFailed = "Unable to open TOLVANE.PRM";
constexpr std::string_view kControlFileWriteFailed =
    "Could not write control file data to TOLVANE.PRM";

// Writes Tolvane.Prm and prints its success lines; the caller reports a
// failure.
platform::WriteOutcome write_control_file(platform::Host& host, const ControlRecord& record,
                                          const ConversionState& state);

}  // namespace tolv
