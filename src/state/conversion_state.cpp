/*
 * Formats a node address as text, reading its signed 16-bit fields as unsigned, so -1 prints as
 * 65535.
 */
#include "state/conversion_state.h"

namespace tolv {

namespace {
std::string unsigned_text(std::int16_t value) {
  return std::to_string(static_cast<std::uint16_t>(value));
}
}  // namespace

std::string format_address(const NodeAddress& address) {
  return unsigned_text(address.zone) + ":" + unsigned_text(address.net) + "/" +
         unsigned_text(address.node) + "." + unsigned_text(address.point);
}

}  // namespace tolv
