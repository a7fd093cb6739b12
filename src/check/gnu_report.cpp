/*
 * Renders a report as messages in the file:line:column form of GNU tools. render_gnu gathers the
 * errors first, from nothing read, missing pieces and a stop, and remembers in `told` which
 * findings they already carry; the other kept findings follow as warnings, and a note counts those
 * not kept. For a finding with a place, finding_offset picks a byte of its line and gnu_column
 * turns that into a column counted from 1.
 */
#include "check/gnu_report.h"

#include <vector>

#include "check/findings.h"
#include "check/first_to_fix.h"
#include "config/config_reader.h"

namespace tolv::check {

namespace {

constexpr std::size_t kTabStop = 8;

bool blank(char c) { return c == ' ' || c == '\t'; }

// Where on its line a finding points: the keyword of an indented line, the
// value of a keyword line whose value is at fault, the point where a line is
// cut or where the reader found a NUL; else the line's start.
std::size_t finding_offset(const Finding& finding) {
  // An offset given with the finding wins over the one its kind implies. Past this line the
  // finding must have an origin, which finding_line checks before it calls.
  if (finding.points_at) return *finding.points_at;
  const std::string& text = finding.at->text;
  std::size_t offset = 0;
  switch (finding.kind) {
    case FindingKind::indented_keyword:
      while (offset < text.size() && blank(text[offset])) ++offset;
      return offset;
    case FindingKind::glued_keyword:
    case FindingKind::illegal_zone:
    case FindingKind::missing_directory:
    case FindingKind::include_loop:
    case FindingKind::address_ignored:
    case FindingKind::boss_full_address:
    case FindingKind::address_rejected:
    case FindingKind::include_passed_over:
    case FindingKind::directory_too_long:
    case FindingKind::leading_separator:
    case FindingKind::relative_directory:
    case FindingKind::read_stop: {
      // For "Boss  2:5" the offset starts at 4, the length of the keyword, and passes two blanks
      // to 6, where the value starts; gnu_column makes that column 7. A line on which no keyword
      // is found points at its start.
      const Keyword* const keyword = find_keyword(text);
      if (keyword == nullptr) return 0;
      offset = keyword->name.size();
      // A glued value follows the keyword directly, so there are no blanks to pass.
      if (finding.kind == FindingKind::glued_keyword) return offset;
      while (offset < text.size() && blank(text[offset])) ++offset;
      return offset;
    }
    // One past the last byte of the text that was kept, which is where the cut fell.
    case FindingKind::long_line:
      return text.size();
    default:
      return 0;
  }
}

// Borrows its origin from a finding of the report, and severity and kind are bare pointers too, so
// a GnuLine must not outlive what they point to. The column means nothing when `at` is nullptr.
struct GnuLine {
  const Origin* at;  // nullptr: no file and line
  std::size_t column;
  const char* severity;
  std::string message;
  const char* kind;
};

void add_line(std::string& out, const GnuLine& line) {
  if (line.at != nullptr) {
    out += shown(file_and_line(*line.at, FileNamed::for_editor)) + ":" +
           std::to_string(line.column) + ": ";
  } else {
    out += "tolvcheck: ";
  }
  out += std::string(line.severity) + ": " + shown(line.message) + " [" + line.kind + "]\n";
}

GnuLine finding_line(const Finding& finding, const char* severity) {
  if (!finding.at) return GnuLine{nullptr, 0, severity, finding.message, json_name(finding.kind)};
  return GnuLine{&*finding.at, gnu_column(finding.at->text, finding_offset(finding)), severity,
                 finding.message, json_name(finding.kind)};
}

}  // namespace

// A tab moves to the column after the next multiple of eight: from column 1 or 3 to 9, from 9 to
// 17. Every other byte counts as one column, and so does each byte by which the offset lies past
// the end of the line.
std::size_t gnu_column(std::string_view line, std::size_t offset) {
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
    column = line[i] == '\t' ? (column - 1) / kTabStop * kTabStop + kTabStop + 1 : column + 1;
  }
  return column + (offset > line.size() ? offset - line.size() : 0);
}

std::string render_gnu(const Report& report) {
  const Outcome& outcome = report.outcome;
  std::vector<GnuLine> errors;
  // The findings an error line already says.
  std::vector<const Finding*> told;
  for (const Finding& finding : report.findings.items) {
    if (finding.kind == FindingKind::nothing_read) {
      errors.push_back(finding_line(finding, "error"));
      told.push_back(&finding);
    }
  }
  // The piece to fix first, then the others in their order.
  std::vector<const MissingPiece*> pieces;
  if (const MissingPiece* first = piece_to_fix_first(report)) pieces.push_back(first);
  for (const MissingPiece& piece : outcome.missing) {
    // Told apart by address, since piece_to_fix_first returns a pointer into this same vector.
    // front() is there to read, because it returns one whenever the vector has an element.
    if (&piece != pieces.front()) pieces.push_back(&piece);
  }
  for (const MissingPiece* piece_at : pieces) {
    const MissingPiece& piece = *piece_at;
    const Finding* const holder = finding_holding_fix(report, piece);
    if (holder == nullptr || !holder->at) {
      errors.push_back(GnuLine{nullptr, 0, "error", "missing " + piece.words, "missing"});
      continue;
    }
    // Place and kind stay those of the finding; only the message is replaced, by one that also
    // names the missing piece.
    GnuLine line = finding_line(*holder, "error");
    line.message = fix_held_words(*holder, piece);
    errors.push_back(line);
    told.push_back(holder);
  }
  if (outcome.stop_message) {
    std::string words = "tolvctl would stop with: " + *outcome.stop_message;
    if (outcome.stop_reason) words += ": " + *outcome.stop_reason;
    GnuLine stop{nullptr, 0, "error", words, "stop"};
    // The stop takes the place of the first kept read_stop finding that has one; without such a
    // finding it stands under the program's name alone.
    for (const Finding& finding : report.findings.items) {
      if (finding.kind == FindingKind::read_stop && finding.at) {
        stop = finding_line(finding, "error");
        stop.message = words + "; " + finding.message;
        stop.kind = "stop";
        told.push_back(&finding);
        break;
      }
    }
    // The stop of an incomplete setup follows the pieces it lacks; any
    // other stop is itself the thing to fix first.
    if (outcome.missing.empty()) {
      // Put at the very front, so it comes even before the errors for nothing read.
      errors.insert(errors.begin(), stop);
    } else {
      errors.push_back(stop);
    }
  }
  std::string out;
  for (const GnuLine& line : errors) add_line(out, line);
  for (const Finding& finding : report.findings.items) {
    bool said = false;
    // Compared by address, not by content, so a second finding with the same words is still
    // listed.
    for (const Finding* other : told) said = said || other == &finding;
    if (!said) add_line(out, finding_line(finding, "warning"));
  }
  if (report.findings.not_kept() != 0) {
    add_line(out,
             GnuLine{nullptr, 0, "note",
                     counted(report.findings.not_kept(), "more finding is", "more findings are") +
                         " not listed: only the first " + std::to_string(kKeptFindingsOfAKind) +
                         " of each kind are",
                     "findings_count"});
  }
  return out;
}

}  // namespace tolv::check
