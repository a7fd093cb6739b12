/*
 * Puts the pieces an incomplete setup lacks into words and picks the one sentence that says what
 * to mend first. name_missing_pieces has to run before choose_first_to_fix: it fills
 * outcome.missing and ties a piece to a kept finding by its index, and the second function then
 * reads that list beside the stop message and the findings, all in the same Report. The stored
 * indexes hold only while findings.items is neither reordered nor shortened in between.
 */
#include "check/first_to_fix.h"

#include "output/control_record.h"

namespace tolv::check {

namespace {

// Tells three states apart, and the order of the tests matters: only past both early returns are
// the origin and the normalised value known to be there to dereference.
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

// Two absent origins do not match, so a finding without a place is never taken to speak of a
// directory that no line sets.
bool same_line(const std::optional<Origin>& a, const std::optional<Origin>& b) {
  return a && b && a->line == b->line && a->file == b->file;
}

// The pointer returned leads into report.findings.items, so it is good only until that vector
// changes.
const Finding* finding_holding_fix(const Report& report, const MissingPiece& piece) {
  // Findings added without a keyword carry an empty one, so without this test a piece that no
  // single keyword sets would match the first of them.
  if (piece.keyword.empty()) return nullptr;
  // The line that set the piece holds the fix when a finding says what is
  // wrong with it (a leading separator); else the first line that was
  // probably meant to set it.
  for (const Directory& directory : report.directories) {
    if (directory.keyword != piece.keyword) continue;
    for (const Finding& finding : report.findings.items) {
      if (finding.keyword == piece.keyword && same_line(finding.at, directory.origin))
        return &finding;
    }
  }
  for (const Finding& finding : report.findings.items) {
    if (finding.keyword == piece.keyword) return &finding;
  }
  return nullptr;
}

}  // namespace

const MissingPiece* piece_to_fix_first(const Report& report) {
  const std::vector<MissingPiece>& missing = report.outcome.missing;
  for (const MissingPiece& piece : missing) {
    // The holder is an optional index, so one at index 0 still counts as held.
    if (piece.holder) return &piece;
  }
  return missing.empty() ? nullptr : &missing.front();
}

std::string fix_held_words(const Finding& holder, const MissingPiece& piece) {
  // A message that ends as a sentence gets a new one after it: "... Sysop?" goes on with " That is
  // why", while one without an end mark goes on with "; that is why".
  const bool sentence =
      !holder.message.empty() && (holder.message.back() == '?' || holder.message.back() == '.');
  return holder.message + (sentence ? " That" : "; that") + " is why tolvctl lacks " + piece.words;
}

void name_missing_pieces(Report& report, const ControlRecord& record) {
  const std::vector<Finding>& findings = report.findings.items;
  for (const SetupPiece piece : missing_pieces(record)) {
    // The reference is good only until the next emplace_back, so the holder is set within the same
    // turn of the loop.
    MissingPiece& missing = report.outcome.missing.emplace_back(piece_words(report, piece));
    const Finding* const holder = finding_holding_fix(report, missing);
    // Kept as an index, not a pointer, so that it still fits after the Report is copied. A holder
    // without a place is left out, as choose_first_to_fix dereferences its origin.
    if (holder && holder->at) missing.holder = static_cast<std::size_t>(holder - findings.data());
  }
}

// With nothing unread, no stop, no missing piece and no kept finding, first_to_fix is left as it
// was.
void choose_first_to_fix(Report& report) {
  Outcome& outcome = report.outcome;
  if (report.nothing_read) {
    outcome.first_to_fix = report.nothing_read;
    return;
  }
  // A stop wins only when no piece is missing; otherwise the missing piece is named, as it is what
  // leaves the setup incomplete.
  if (outcome.stop_message && outcome.missing.empty()) {
    outcome.first_to_fix =
        *outcome.stop_message + (outcome.stop_reason ? ": " + *outcome.stop_reason : "");
  } else if (!outcome.missing.empty()) {
    // The list is not empty here, so piece_to_fix_first cannot return nullptr.
    const MissingPiece& piece = *piece_to_fix_first(report);
    const Finding* const holder = piece.holder ? &report.findings.items[*piece.holder] : nullptr;
    outcome.first_to_fix =
        holder ? location(*holder->at) + fix_held_words(*holder, piece) : piece.words;
  } else if (!report.findings.items.empty()) {
    const Finding& first = report.findings.items.front();
    outcome.first_to_fix = (first.at ? location(*first.at) : std::string()) + first.message;
  }
}

}  // namespace tolv::check
