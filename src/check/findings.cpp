/*
 * Stores a finding whose message is already built, provided count_finding still has room for its
 * kind; otherwise only the count remains.
 */
#include "check/findings.h"

namespace tolv::check {

void add_finding(Report& report, std::optional<Origin> at, FindingKind kind, std::string message) {
  if (count_finding(report, kind)) {
    report.findings.push_back(Finding{std::move(at), kind, std::move(message), {}});
  }
}

}  // namespace tolv::check
