#include "check/first_to_fix.h"

#include "check/text_report.h"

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

bool same_line(const std::optional<Origin>& a, const std::optional<Origin>& b) {
  return a && b && a->line == b->line && a->file == b->file;
}

}  // namespace

const Finding* finding_holding_fix(const Report& report, const MissingPiece& piece) {
  if (piece.keyword.empty()) return nullptr;
  // The line that set the piece holds the fix when a finding says what is
  // wrong with it (a leading separator); else the first line that was
  // probably meant to set it.
  for (const Directory& directory : report.directories) {
    if (directory.keyword != piece.keyword) continue;
    for (const Finding& finding : report.findings) {
      if (finding.keyword == piece.keyword && same_line(finding.at, directory.origin))
        return &finding;
    }
  }
  for (const Finding& finding : report.findings) {
    if (finding.keyword == piece.keyword) return &finding;
  }
  return nullptr;
}

const MissingPiece* piece_to_fix_first(const Report& report) {
  const std::vector<MissingPiece>& missing = report.outcome.missing;
  for (const MissingPiece& piece : missing) {
    const Finding* const holder = finding_holding_fix(report, piece);
    if (holder && holder->at) return &piece;
  }
  return missing.empty() ? nullptr : &missing.front();
}

std::string fix_held_words(const Finding& holder, const MissingPiece& piece) {
  const bool sentence = !holder.message.empty() &&
                        (holder.message.back() == '?' || holder.message.back() == '.');
  return holder.message + (sentence ? " That" : "; that") + " is why tolvctl lacks " +
         piece.words;
}

std::string where(const std::optional<Origin>& origin) {
  return origin ? " (" + origin->file + ":" + std::to_string(origin->line) + ")" : "";
}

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
  for (const Finding& finding : report.findings) {
    if (finding.kind == FindingKind::nothing_read) {
      outcome.first_to_fix = finding.message;
      return;
    }
  }
  if (outcome.stop_message && outcome.missing.empty()) {
    outcome.first_to_fix =
        *outcome.stop_message + (outcome.stop_reason ? ": " + *outcome.stop_reason : "");
  } else if (!outcome.missing.empty()) {
    const MissingPiece& piece = *piece_to_fix_first(report);
    const Finding* const holder = finding_holding_fix(report, piece);
    outcome.first_to_fix =
        holder && holder->at ? location(*holder->at) + fix_held_words(*holder, piece) : piece.words;
  } else if (!report.findings.empty()) {
    const Finding& first = report.findings.front();
    outcome.first_to_fix = (first.at ? location(*first.at) : std::string()) + first.message;
  }
}

}  // namespace tolv::check
