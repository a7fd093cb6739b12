// The address scanner and add_address_line: each input line is an address
// value, fed to a record that keeps filling up, so that the table's end and
// the 16th-address warning are reached too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/address_entries.h"
#include "config/config_reader.h"
#include "config/directory_text.h"
#include "config/number_scanner.h"
#include "fake_host.h"
#include "fuzz_input.h"
#include "output/control_record.h"
#include "warning_printer.h"

namespace {

using tolv::fuzz::require;

// The warnings printed as tolvctl prints them, and what each address line
// was told to have done.
struct AddressListener : tolv::testing::WarningPrinter {
  using WarningPrinter::WarningPrinter;
  int lines = 0;
  tolv::AddressOutcome outcome = tolv::AddressOutcome::rejected;
  void address_line(const tolv::AddressLine& line) override {
    ++lines;
    outcome = line.outcome;
  }
};

bool only_white_space(std::string_view text) {
  for (char c : text) {
    if (!tolv::is_white_space(c)) return false;
  }
  return true;
}

void check_scan(std::string_view text, std::string_view separators) {
  const tolv::NumberScan scan = tolv::scan_numbers(text, separators);
  require(scan.count >= -1 && scan.count <= static_cast<int>(separators.size()) + 1);
  require((scan.count == -1) == only_white_space(text));
  for (std::size_t i = scan.count > 0 ? static_cast<std::size_t>(scan.count) : 0;
       i < scan.values.size(); ++i) {
    require(scan.values[i] == 0);
  }
}

void check_address_line(tolv::testing::FakeHost& host, tolv::ControlRecord& record,
                        tolv::ConversionState& state, std::string_view value) {
  const tolv::ControlRecord before_record = record;
  const tolv::ConversionState before_state = state;
  host.out.clear();
  AddressListener listener(host);
  tolv::KeywordContext context{host, record, state, nullptr, listener, tolv::find_keyword("Aka")};
  tolv::add_address_line(context, value);
  require(listener.lines == 1);
  // The event tells what the state shows: a slot filled, a warning, or neither.
  require((listener.outcome == tolv::AddressOutcome::stored) ==
          (state.address_count != before_state.address_count));
  require((listener.outcome == tolv::AddressOutcome::table_full) == !host.out.empty());

  const bool changed = record.addresses != before_record.addresses ||
                       state.address_count != before_state.address_count ||
                       state.default_zone != before_state.default_zone;
  if (state.address_count == before_state.address_count) {
    // Rejected, or accepted past the last slot with a warning: no trace.
    require(!changed);
  } else {
    require(state.address_count == before_state.address_count + 1);
    require(host.out.empty());
    require(state.default_zone == record.addresses[0].zone);
    for (std::size_t slot = 0; slot < record.addresses.size(); ++slot) {
      if (slot != static_cast<std::size_t>(before_state.address_count)) {
        require(record.addresses[slot] == before_record.addresses[slot]);
      }
    }
  }
  require(state.address_count <= static_cast<int>(record.addresses.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  tolv::testing::FakeHost host;
  tolv::ControlRecord record;
  tolv::ConversionState state;
  tolv::init_control_record(record);

  check_scan(input, ":/.");
  check_scan(input, "/.");
  check_scan(input, "/");
  (void)tolv::plain_number(input);

  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    check_address_line(host, record, state, line);
    host.out.clear();
    tolv::testing::WarningPrinter printer(host);
    tolv::KeywordContext context{host, record, state, nullptr, printer, tolv::find_keyword("Zone")};
    tolv::zone_action(context, line);
    require((state.default_zone == 0) == !host.out.empty());
    context.keyword = tolv::find_keyword("Boss");
    tolv::boss_action(context, line);
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
