#include "check/first_to_fix.h"

#include "output/control_record.h"

namespace tolv::check {

namespace {

MissingPiece directory_piece(const Directory& directory, const char* what) {
  const std::string piece = std::string(what) + ": ";
  const std::string_view keyword = directory.keyword;
  if (!directory.origin) return {piece + "there is no " + directory.keyword + " line", keyword};
  if (!directory.normalised) {
    return {piece + "the last " + directory.keyword + " line" + where(directory.origin) +
                " has no value",
            keyword};
  }
  return {piece + "'" + *directory.normalised + "'" + where(directory.origin) +
              existence_words(directory),
          keyword};
}

// A piece's words, and the keyword that sets it; none for the main
// address's zone and net, which several keywords give.
MissingPiece piece_words(const Report& report, SetupPiece piece) {
  const MainAddress& main = report.main;
  const std::string address = format_address(main.as_written) + where(main.origin);
  switch (piece) {
    case SetupPiece::system_name:
      return {"the system name: there is no System line", "System"};
    case SetupPiece::sysop_name:
      return {"the operator name: there is no Sysop line", "Sysop"};
    case SetupPiece::netmail_path:
      return directory_piece(report.directories[0], "the netmail directory");
    case SetupPiece::netfile_path:
      return directory_piece(report.directories[1], "the inbound file directory");
    case SetupPiece::hold_path:
      return directory_piece(report.directories[2], "the hold directory");
    case SetupPiece::main_zone:
      return {"a nonzero zone for the main address " + address, {}};
    case SetupPiece::main_net:
      if (main.point_converted) {
        return {"a private net for the point " + address + ": no Boss or PrivateNet line gives one",
                {}};
      }
      return {"a nonzero net for the main address " + address, {}};
  }
  return {};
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
  for (const SetupPiece piece : missing_pieces(record)) {
    report.outcome.missing.push_back(piece_words(report, piece));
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
