#include "check/findings.h"

namespace tolv::check {

bool count_finding(Report& report, FindingKind kind) {
  ++report.findings_count;
  std::size_t& kept = report.findings_of_kind[static_cast<std::size_t>(kind)];
  if (kept >= kKeptFindingsOfAKind) return false;
  ++kept;
  return true;
}

void add_finding(Report& report, std::optional<Origin> at, FindingKind kind, std::string message) {
  if (count_finding(report, kind)) {
    report.findings.push_back(Finding{std::move(at), kind, std::move(message), {}});
  }
}

}  // namespace tolv::check
