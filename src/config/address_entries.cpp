#include "config/address_entries.h"

#include <string>

#include "config/directory_text.h"
#include "config/number_scanner.h"
#include "platform/console.h"

namespace tolv {

void zone_action(KeywordContext& context, std::string_view value) {
  ConversionState& state = context.state;
  state.default_zone = plain_number(skip_blanks(value));
  if (state.default_zone == 0) {
    platform::print_out(context.host, "Illegal zone: " + std::string(value) + "\n");
  }
}

void boss_action(KeywordContext& context, std::string_view value) {
  const NumberScan scan = scan_numbers(skip_blanks(value), "/");
  if (scan.count >= 1 && scan.values[0] != 0) context.state.private_net = scan.values[0];
}

void private_net_action(KeywordContext& context, std::string_view value) {
  context.state.private_net = plain_number(skip_blanks(value));
}

void add_address_line(KeywordContext& context, std::string_view value) {
  ControlRecord& record = context.record;
  ConversionState& state = context.state;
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
    platform::print_out(context.host, "Address " + std::string(text) +
                                          " ignored: there is room for 15 addresses only\n");
    return;
  }
  record.addresses[static_cast<std::size_t>(state.address_count)] = address;
  ++state.address_count;
  state.default_zone = record.addresses[0].zone;
}

}  // namespace tolv
