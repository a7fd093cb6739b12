/*
 * Turns a finished Report into text in two forms, and a decoded record into a table. For the
 * sectioned form, helpers append to one string in turn, so the order of the calls is the order of
 * the page. For the GNU form, errors are gathered first as lines that point into the report, the
 * findings they already tell are remembered by address, and the other findings follow as warnings.
 * A last note counts the findings that were not kept.
 */
#include "check/text_report.h"

#include <cstdio>
#include <vector>

#include "check/check_run.h"
#include "check/findings.h"

namespace tolv::check {

namespace {

std::string host_words(const HostName& host) {
  return host.path ? shown(*host.path) : "nowhere: " + shown(host.why_none);
}

// "and 3 more findings" after the few kept, on a line of its own.
template <typename T>
void and_more(const Kept<T>& kept, const char* indent, std::string_view one, std::string_view more,
              std::string_view after, std::string& out) {
  // Callers need no test of their own: with nothing left out, no line is added. `after` is joined
  // straight to the counted words, so it must bring its own leading space, as " passed over" does.
  if (kept.not_kept() == 0) return;
  out += std::string(indent) + "and " + counted(kept.not_kept(), one, more) + std::string(after) +
         "\n";
}

// Only pads: a text already `width` long comes back unchanged and touches whatever is appended
// next. At width 3, "0" gains two spaces and "12" gains one.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void directory_section(const Report& report, std::string& out) {
  const ConfigDirectory& directory = report.directory;
  out += "Configuration directory\n  ";
  // The order of the tests is the order of precedence: a configuration file here wins even when
  // TOLVANE is set, and the line then says that TOLVANE is not used.
  if (directory.config_file_here) {
    out += chosen_directory_words(ConfigDirChoice::config_in_current_directory, directory.prefix);
    if (!directory.entry.empty()) {
      out += ", though it is " + directory.entry + ", which tolvctl counts all the same";
    }
    if (directory.tolvane) out += " (TOLVANE is not used)";
  } else if (directory.chosen_by == ConfigDirChoice::tolvane) {
    out += chosen_directory_words(directory.chosen_by, directory.prefix) + "=" +
           quoted(directory.tolvane.value_or(""));
  } else {
    out += "the current directory: TOLVANE is not set and Tolvane.Cfg is not here";
  }
  out += "\n  on this host: " + host_words(directory.host) + "\n";
}

std::string lines_words(const FileRead& file) {
  if (!file.stopped) return counted(file.lines, "line", "lines");
  if (file.lines == 0) return "stopped before its first line";
  return "read to line " + std::to_string(file.lines) + ", then stopped";
}

void files_section(const Report& report, std::string& out) {
  out += "\nFiles read\n";
  if (report.nothing_read) out += "  " + shown(*report.nothing_read) + ".\n";
  for (const FileRead& file : report.files) {
    // Each level of depth adds two spaces to the section's own two, so depth 2 starts after six.
    // The depth must not be negative: the cast would make it a huge length.
    out += "  " + std::string(static_cast<std::size_t>(2 * file.depth), ' ') + shown(file.path) +
           ": depth " + std::to_string(file.depth) + ", " + lines_words(file) + ", " +
           host_words(HostName{file.host_path, {}}) + "\n";
  }
  for (const FileSkipped& skipped : report.skipped.items) {
    out += "  ";
    if (skipped.include) out += location(*skipped.include) + "Include ";
    out += shown(skipped.name) + " passed over: " + skip_words(skipped) + "\n";
  }
  and_more(report.skipped, "  ", "more file", "more files", " passed over", out);
}

void settings_section(const Report& report, std::string& out) {
  out += "\nSettings\n";
  for (const Setting& setting : report.settings) {
    // A line that leaves the setting unset (a directory that does not
    // exist) is named as the one that does so.
    out += "  " + padded(setting.name, 11);
    // The missing origin is tested first because both other branches dereference it. With an
    // origin, the value alone tells a setting that was given from one that its line left unset.
    if (!setting.origin) {
      out += value_words(setting.value) + "  (no line)";
    } else if (setting.value) {
      out += value_words(setting.value) + "  from " + shown(file_and_line(*setting.origin));
    } else {
      out += "not set: " + shown(file_and_line(*setting.origin)) + " leaves it unset";
    }
    out += "\n";
    for (const Overridden& earlier : setting.overridden.items) {
      out +=
          "      overrides " +
          (earlier.value ? value_words(earlier.value) + " from " + shown(file_and_line(earlier.at))
                         : shown(file_and_line(earlier.at)) + ", which left it unset") +
          "\n";
    }
    and_more(setting.overridden, "      ", "earlier line", "earlier lines", "", out);
  }
  out += "  Addresses\n";
  const MainAddress& main = report.main;
  // Slot 0 is written here only when no line set the main address. Its fixed "slot 0  " matches
  // what padded() gives the slots in the loop below, so the addresses line up.
  if (!main.origin) {
    out += "    slot 0  " + format_address(main.as_stored) +
           "  the default: no address line was accepted\n";
  }
  for (const AddressSlot& slot : report.addresses) {
    out += "    slot " + padded(std::to_string(slot.slot), 3) + format_address(slot.address) +
           "  from " + shown(file_and_line(slot.origin));
    if (slot.slot == 0) out += " (the main address)";
    out += "\n";
  }
  if (main.point_converted) {
    out += "    the main address " + format_address(main.as_written) +
           " is a point: it is stored as " + format_address(main.as_stored) +
           ", the point on the private net\n";
  }
}

void directories_section(const Report& report, std::string& out) {
  out += "\nDirectories\n";
  for (const Directory& directory : report.directories) {
    out += "  " + padded(directory.keyword, 8);
    // Leaves the loop body early, since the end of the line dereferences the origin. A line with
    // an empty value does have an origin, and so still gets its "from" words.
    if (!directory.origin) {
      out += "no line\n";
      continue;
    }
    if (!directory.normalised) {
      out += "empty value";
    } else {
      out += quoted(*directory.normalised) + existence_words(directory) + ", on this host " +
             host_words(directory.host);
    }
    out += "  from " + shown(file_and_line(*directory.origin)) + "\n";
  }
}

void findings_section(const Report& report, std::string& out) {
  out += "\nFindings\n";
  if (report.findings.count == 0) out += "  none\n";
  for (const Finding& finding : report.findings.items) {
    out +=
        "  " + (finding.at ? location(*finding.at) : std::string()) + shown(finding.message) + "\n";
  }
  and_more(report.findings, "  ", "more finding", "more findings", "", out);
}

std::string target_words(const OutputTarget& target) {
  return shown(target.path) + " (on this host " + host_words(target.host) + ")";
}

void outcome_section(const Report& report, std::string& out) {
  const Outcome& outcome = report.outcome;
  out += "\nOutcome\n";
  // A complete outcome ends here, so no stop, refusal or missing piece is printed for it.
  // Otherwise the same `writes` list holds what would be written before the stop.
  if (outcome.complete) {
    out += "  tolvctl would write both files:\n";
    for (const OutputTarget& target : outcome.writes) out += "    " + target_words(target) + "\n";
    return;
  }
  for (const OutputTarget& target : outcome.writes) {
    out += "  tolvctl would first write " + target_words(target) + "\n";
  }
  out += "  tolvctl would stop with: " + shown(outcome.stop_message.value_or("")) + "\n";
  if (outcome.stop_reason) out += "    " + shown(*outcome.stop_reason) + "\n";
  if (outcome.refused) {
    // The std::string is needed: without it the + would be between two character pointers, which
    // does not compile.
    out += std::string("  it cannot ") + (outcome.refused->exists ? "replace " : "create ") +
           target_words(*outcome.refused) + "\n";
  }
  for (const MissingPiece& piece : outcome.missing) {
    out += "  missing " + shown(piece.words) + "\n";
  }
}

// Has no heading because its line continues the Outcome section, so it must be called right after
// outcome_section(). Standing apart, it is still reached when that function returns early.
void first_to_fix(const Report& report, std::string& out) {
  if (report.outcome.first_to_fix)
    out += "  fix first: " + shown(*report.outcome.first_to_fix) + "\n";
}

void existing_section(const Report& report, std::string& out) {
  out += "\nExisting outputs\n";
  for (const ExistingOutput& existing : report.existing) {
    out += "  " + padded(existing.target.file + ":", 13) + report_words(existing.state);
    // The size and the reason are each added for one state only; the differing fields below depend
    // on their list alone, not on the state.
    if (existing.state == ExistingState::wrong_size) {
      out += " (" + counted(existing.size, "byte", "bytes") + ")";
    }
    if (existing.state == ExistingState::unreadable) out += " (" + existing.reason + ")";
    out += ", " + target_words(existing.target) + "\n";
    if (!existing.differing.empty()) out += "    fields that differ:\n";
    for (const FieldDifference& field : existing.differing) {
      out += "      " + field.field + ": now " + field.old_value + ", tolvctl would write " +
             field.new_value + "\n";
    }
  }
}

}  // namespace

// Sections after the first open with their own blank line, so directory_section() has to come
// first or the text would begin with an empty line.
std::string render_text(const Report& report) {
  std::string out;
  directory_section(report, out);
  files_section(report, out);
  settings_section(report, out);
  directories_section(report, out);
  findings_section(report, out);
  outcome_section(report, out);
  first_to_fix(report, out);
  existing_section(report, out);
  return out;
}

namespace {

constexpr std::size_t kTabStop = 8;

// One line before it is formatted. `at` points into the report, which must outlive it, while the
// message is owned, so that render_gnu() can reword a line made from a finding.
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
  // Without a place the column is 0, which add_line() does not print. With one, a finding that
  // points at no byte gets column 1, the start of its line.
  if (!finding.at) return GnuLine{nullptr, 0, severity, finding.message, json_name(finding.kind)};
  return GnuLine{&*finding.at, gnu_column(finding.at->text, finding.points_at.value_or(0)),
                 severity, finding.message, json_name(finding.kind)};
}

}  // namespace

std::size_t gnu_column(std::string_view line, std::size_t offset) {
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
    // For "a\tbc", offset 1 is the tab at column 2; the tab moves on to (2 - 1) / 8 * 8 + 8 + 1 =
    // 9, so 'b' is at column 9 and 'c' at 10.
    column = line[i] == '\t' ? (column - 1) / kTabStop * kTabStop + kTabStop + 1 : column + 1;
  }
  // An offset beyond the text counts one column for each byte past its end: offset 6 in a line of
  // four plain letters gives 5 + 2 = 7.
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
    if (&piece != pieces.front()) pieces.push_back(&piece);
  }
  for (const MissingPiece* piece_at : pieces) {
    const MissingPiece& piece = *piece_at;
    // A piece that no finding holds has no place to jump to. Otherwise `holder` is an index into
    // the kept findings, and must be below their number.
    if (!piece.holder) {
      errors.push_back(GnuLine{nullptr, 0, "error", "missing " + piece.words, "missing"});
      continue;
    }
    const Finding& holder = report.findings.items[*piece.holder];
    // Keeps the finding's place and kind and replaces only its words. Two pieces with the same
    // holder each get an error; the finding is then in `told` twice, which does no harm.
    GnuLine line = finding_line(holder, "error");
    line.message = fix_held_words(holder, piece);
    errors.push_back(line);
    told.push_back(&holder);
  }
  if (outcome.stop_message) {
    std::string words = "tolvctl would stop with: " + *outcome.stop_message;
    if (outcome.stop_reason) words += ": " + *outcome.stop_reason;
    GnuLine stop{nullptr, 0, "error", words, "stop"};
    // The first read stop that has a place lends it to the stop line, with its own message added
    // after "; ". If there is none, the line keeps the "tolvcheck:" form.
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
      // Put before everything gathered so far, including the errors for nothing read.
      errors.insert(errors.begin(), stop);
    } else {
      errors.push_back(stop);
    }
  }
  std::string out;
  for (const GnuLine& line : errors) add_line(out, line);
  for (const Finding& finding : report.findings.items) {
    bool said = false;
    // Compared by address, not by content, so two findings with equal words stay distinct. This
    // holds because `told` points at the elements of the very list walked here.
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

std::string render_dump_text(const std::string& path, const DecodedRecord& record) {
  std::string out = shown(path) + ": " + record_words(record) + "\n";
  out += "  offset  size  field            value\n";
  for (const DecodedField& field : record.fields) {
    char numbers[32];
    // The usual result is 16 characters, where "field" starts in the heading, and the name's 17
    // then lead to "value". Longer numbers shift the columns, and snprintf cuts the text at 31
    // characters instead of overrunning the buffer.
    std::snprintf(numbers, sizeof numbers, "  %6zu  %4zu  ", field.offset, field.size);
    out += numbers + padded(field.name, 17) + field_value_words(field);
    if (!field.note.empty()) out += "  " + field.note;
    out += "\n";
  }
  return out;
}

}  // namespace tolv::check
