// The control record as the reader fills it: the addresses and the five
// settings whose presence Tolvane.Prm records. Its byte layout is output's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "state/conversion_state.h"

namespace tolv {

constexpr std::size_t kAddressSlots = 15;

struct ControlRecord {
  std::uint8_t version = 0;
  std::array<NodeAddress, kAddressSlots> addresses{};
  std::optional<std::string> netmail_path;
  std::optional<std::string> netfile_path;
  std::optional<std::string> hold_path;
  std::optional<std::string> system_name;
  std::optional<std::string> sysop_name;
};

}  // namespace tolv
