#include "check/first_to_fix.h"

namespace tolv::check {

namespace {

std::string directory_piece(const Directory& directory, const char* what) {
  std::string piece = std::string(what) + ": ";
  if (!directory.origin) return piece + "there is no " + directory.keyword + " line";
  if (!directory.normalised)
    return piece + "the last " + directory.keyword + " line" + where(directory.origin) +
           " has no value";
  return piece + "'" + *directory.normalised + "'" + where(directory.origin) + " does not exist";
}

// The first finding on a line that was probably meant to set `keyword`.
const Finding* meant_for(const Report& report, std::string_view keyword) {
  if (keyword.empty()) return nullptr;
  for (const Finding& finding : report.findings.items) {
    if (finding.keyword == keyword) return &finding;
  }
  return nullptr;
}

}  // namespace

void name_missing_pieces(Report& report, const ControlRecord& record) {
  std::vector<MissingPiece>& missing = report.outcome.missing;
  if (!record.system_name)
    missing.push_back({"the system name: there is no System line", "System"});
  if (!record.sysop_name) missing.push_back({"the operator name: there is no Sysop line", "Sysop"});
  const char* const whats[] = {"the netmail directory", "the inbound file directory",
                               "the hold directory"};
  const std::optional<std::string>* const values[] = {&record.netmail_path, &record.netfile_path,
                                                      &record.hold_path};
  for (std::size_t i = 0; i < report.directories.size() && i < 3; ++i) {
    const Directory& directory = report.directories[i];
    if (!*values[i]) missing.push_back({directory_piece(directory, whats[i]), directory.keyword});
  }
  const MainAddress& main = report.main;
  if (main.as_stored.zone == 0) {
    missing.push_back({"a nonzero zone for the main address " + format_address(main.as_written) +
                           where(main.origin),
                       {}});
  }
  if (main.as_stored.net == 0) {
    if (main.point_converted) {
      missing.push_back({"a private net for the point " + format_address(main.as_written) +
                             where(main.origin) + ": no Boss or PrivateNet line gives one",
                         {}});
    } else {
      missing.push_back({"a nonzero net for the main address " + format_address(main.as_written) +
                             where(main.origin),
                         {}});
    }
  }
}

void choose_first_to_fix(Report& report) {
  Outcome& outcome = report.outcome;
  for (const Finding& finding : report.findings.items) {
    if (finding.kind == FindingKind::nothing_read) {
      outcome.first_to_fix = finding.message;
      return;
    }
  }
  if (outcome.stop_message && outcome.missing.empty()) {
    outcome.first_to_fix =
        *outcome.stop_message + (outcome.stop_reason ? ": " + *outcome.stop_reason : "");
  } else if (!outcome.missing.empty()) {
    const MissingPiece& piece = outcome.missing.front();
    outcome.first_to_fix = piece.words;
    if (const Finding* line = meant_for(report, piece.keyword); line && line->at) {
      *outcome.first_to_fix += "; " + shown(file_and_line(*line->at, FileNamed::for_editor)) +
                               " probably meant to set it: " + line->message;
    }
  } else if (!report.findings.items.empty()) {
    const Finding& first = report.findings.items.front();
    outcome.first_to_fix = (first.at ? location(*first.at) : std::string()) + first.message;
  }
}

}  // namespace tolv::check
