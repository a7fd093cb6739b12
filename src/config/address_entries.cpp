#include "config/address_entries.h"

#include <string>

#include "config/config_reader.h"
#include "config/number_scanner.h"
#include "platform/console.h"

namespace tolv {

void zone_action(platform::Host& host, ConversionState& state, std::string_view value) {
  state.default_zone = plain_number(skip_blanks(value));
  if (state.default_zone == 0) {
    platform::print_out(host, "Illegal zone: " + std::string(value) + "\n");
  }
}

void boss_action(ConversionState& state, std::string_view value) {
  const NumberScan scan = scan_numbers(skip_blanks(value), "/");
  if (scan.count >= 1 && scan.values[0] != 0) state.private_net = scan.values[0];
}

void private_net_action(ConversionState& state, std::string_view value) {
  state.private_net = plain_number(skip_blanks(value));
}

void add_address_line(platform::Host& host, ControlRecord& record, ConversionState& state,
                      std::string_view value) {
  const std::string_view text = skip_blanks(value);
  // Scanned into a scratch address, so that a rejected line leaves no trace.
  NodeAddress address;
  const NumberScan full = scan_numbers(text, ":/.");
  if (full.count >= 3) {
    address = NodeAddress{full.values[0], full.values[1], full.values[2], full.values[3]};
  } else {
    const NumberScan short_form = scan_numbers(text, "/.");
    if (short_form.count < 2) return;
    address = NodeAddress{state.default_zone, short_form.values[0], short_form.values[1],
                          short_form.values[2]};
  }

  if (state.address_count >= static_cast<int>(record.addresses.size())) {
    platform::print_out(
        host, "Address " + std::string(text) + " ignored: there is room for 15 addresses only\n");
    return;
  }
  record.addresses[static_cast<std::size_t>(state.address_count)] = address;
  ++state.address_count;
  state.default_zone = record.addresses[0].zone;
}

}  // namespace tolv
