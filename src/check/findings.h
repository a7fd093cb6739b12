// Findings kept within a bound: the first few of each kind, every one
// counted. A finding past the bound costs a count, nothing else: its words
// are never made.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "check/report.h"

namespace tolv::check {

constexpr std::size_t kKeptFindingsOfAKind = 20;

// Counts a finding of this kind; true when it is to be kept. Inline, as a
// finding that comes back on every line costs only this.
inline bool count_finding(Report& report, FindingKind kind) {
  ++report.findings_count;
  std::size_t& kept = report.findings_of_kind[static_cast<std::size_t>(kind)];
  if (kept >= kKeptFindingsOfAKind) return false;
  ++kept;
  return true;
}

// Adds a finding made by `make` (which returns a Finding) when it is kept.
template <typename Make>
void add_finding_made(Report& report, FindingKind kind, Make&& make) {
  if (count_finding(report, kind)) report.findings.push_back(std::forward<Make>(make)());
}

void add_finding(Report& report, std::optional<Origin> at, FindingKind kind, std::string message);

}  // namespace tolv::check
