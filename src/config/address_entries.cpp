/*
 * Turns the text after a keyword into numbers kept in the run's shared record and state. Line
 * order matters: an address written without a zone takes the default zone in force when its line
 * is read, and storing an address sets that default anew.
 */
#include "config/address_entries.h"

#include <string>

#include "config/directory_text.h"
#include "config/number_scanner.h"
#include "config/reader_events.h"

namespace tolv {

void zone_action(KeywordContext& context, std::string_view value) {
  ConversionState& state = context.state;
  state.default_zone = plain_number(skip_blanks(value));
  if (state.default_zone == 0) context.listener.warning(Warning{WarningKind::illegal_zone, value});
}

void boss_action(KeywordContext& context, std::string_view value) {
  const std::string_view text = skip_blanks(value);
  const NumberScan scan = scan_numbers(text, "/");
  const bool holds_zone = scan.count == 1 && scan.end < text.size() && text[scan.end] == ':';
  context.listener.boss_line(BossLine{*context.keyword, text, holds_zone});
  // With no number or a zero one, the earlier private net stays and only the boss line is
  // reported.
  if (scan.count >= 1 && scan.values[0] != 0) {
    context.state.private_net = scan.values[0];
    context.listener.private_net_set(*context.keyword, scan.values[0]);
  }
}

void private_net_action(KeywordContext& context, std::string_view value) {
  // Stored unchecked, so a zero here replaces a net set earlier, unlike in boss_action.
  context.state.private_net = plain_number(skip_blanks(value));
  context.listener.private_net_set(*context.keyword, context.state.private_net);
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
    if (short_form.count < 2) {
      context.listener.address_line(
          AddressLine{*context.keyword, text, AddressOutcome::rejected, 0, {}});
      return;
    }
    address = NodeAddress{state.default_zone, short_form.values[0], short_form.values[1],
                          short_form.values[2]};
  }

  // Tested after the scan, so a malformed line is reported as rejected even when the table is
  // full.
  if (state.address_count >= static_cast<int>(record.addresses.size())) {
    context.listener.warning(Warning{WarningKind::address_ignored, text});
    context.listener.address_line(
        AddressLine{*context.keyword, text, AddressOutcome::table_full, 0, address});
    return;
  }
  const auto slot = static_cast<std::size_t>(state.address_count);
  record.addresses[slot] = address;
  context.listener.address_line(
      AddressLine{*context.keyword, text, AddressOutcome::stored, slot, address});
  ++state.address_count;
  // The first stored address decides the default zone again after each stored line, so a Zone line
  // lasts only until then: with 2 in slot 0, Zone 3 serves the next short address, and the one
  // after it gets 2.
  state.default_zone = record.addresses[0].zone;
}

}  // namespace tolv
