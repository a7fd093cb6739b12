// Arbitrary bytes as the configuration, read by tolvcheck and converted by
// tolvctl on two in-memory hosts with the same files: the report must print
// and write nothing, foresee tolvctl's outcome (complete, or its exact stop
// message), hold every warning tolvctl prints, and, once tolvctl has
// written, find both files up to date.
//
// The input is cut at each line "--" into parts, as for the reader target:
// Tolvane.Cfg, then One.Inc, Two.Inc and C:\Three.Inc.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_run.h"
#include "fake_host.h"
#include "fuzz_input.h"
#include "run/conversion_run.h"

namespace {

using tolv::fuzz::require;
using tolv::fuzz::set_up_host;
using tolv::fuzz::split_parts;

using tolv::testing::FakeHost;

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every warning line tolvctl printed is the start of a finding, unless the
// report kept only some of them.
void require_warnings_found(const std::string& console, const tolv::check::Report& report) {
  if (report.findings.count > report.findings.items.size()) return;
  std::size_t start = 0;
  for (std::size_t end; (end = console.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = console.substr(start, end - start);
    const bool warning = line.rfind("Illegal zone:", 0) == 0 || line.rfind("Directory '", 0) == 0 ||
                         line.rfind("Include loop:", 0) == 0 ||
                         (line.rfind("Address ", 0) == 0 && line.find(" ignored: ") != line.npos);
    if (!warning) continue;
    bool found = false;
    for (const tolv::check::Finding& finding : report.findings.items) {
      found = found || finding.message.rfind(line, 0) == 0;
    }
    require(found);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts =
      split_parts(std::string_view(reinterpret_cast<const char*>(data), size));

  FakeHost checked;
  set_up_host(checked, parts);
  const tolv::check::Report report = tolv::check::build_report(checked);
  require(checked.out.empty() && checked.err.empty());
  require(!checked.has_file("Tolvane.Prm") && !checked.has_file("Mail.Sys"));

  FakeHost converted;
  set_up_host(converted, parts);
  int status = -1;
  try {
    tolv::run_conversion(converted);
  } catch (const tolv::testing::ProcessExit& exit) {
    status = exit.status;
  }
  const tolv::check::Outcome& outcome = report.outcome;
  require((status == tolv::kExitComplete) == outcome.complete);
  require_warnings_found(converted.out, report);
  if (!outcome.complete) {
    std::string ending = "\r\r\n" + outcome.stop_message.value_or("") + "\r\n";
    if (outcome.stop_reason) ending += "  " + *outcome.stop_reason + "\r\n";
    require(ends_with(converted.out, ending));
    return 0;
  }
  const tolv::check::Report again = tolv::check::build_report(converted);
  require(again.existing.size() == 2);
  for (const tolv::check::ExistingOutput& existing : again.existing) {
    require(existing.state == tolv::check::ExistingState::up_to_date);
  }
  return 0;
}
