// Values that every part of the conversion shares: the node address type and
// the settings kept beside the two records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tolv {

struct NodeAddress {
  std::int16_t zone = 0;
  std::int16_t net = 0;
  std::int16_t node = 0;
  std::int16_t point = 0;
};

inline bool operator==(const NodeAddress& a, const NodeAddress& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point;
}
inline bool operator!=(const NodeAddress& a, const NodeAddress& b) { return !(a == b); }

// zone:net/node.point, each number shown unsigned as the summary prints it.
std::string format_address(const NodeAddress& address);

struct ConversionState {
  // Directory prefix put before every file name; ends in a separator.
  std::optional<std::string> config_dir;
  std::int16_t default_zone = 1;
  std::int16_t private_net = 0;
  int address_count = 0;
  bool setup_complete = false;
};

}  // namespace tolv
