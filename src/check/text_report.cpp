#include "check/text_report.h"

#include <cstdio>

#include "platform/path_syntax.h"

namespace tolv::check {

namespace {

std::string quoted(std::string_view text) { return "'" + shown(text) + "'"; }

std::string host_words(const std::optional<std::string>& host_path, const std::string& why_none) {
  return host_path ? shown(*host_path) : "nowhere: " + shown(why_none);
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void directory_section(const Report& report, std::string& out) {
  const ConfigDirectory& directory = report.directory;
  out += "Configuration directory\n";
  switch (directory.chosen_by) {
    case DirectoryChoice::current_directory:
      out += "  the current directory, since Tolvane.Cfg is there";
      if (!directory.entry.empty()) {
        out += ", though it is " + directory.entry + ", which tolvctl counts all the same";
      }
      if (directory.tolvane) out += " (TOLVANE is not used)";
      out += "\n";
      break;
    case DirectoryChoice::tolvane:
      out += "  " + shown(directory.prefix.value_or("")) +
             ", from TOLVANE=" + quoted(directory.tolvane.value_or("")) + "\n";
      break;
    case DirectoryChoice::none:
      out += "  the current directory: TOLVANE is not set and Tolvane.Cfg is not here\n";
      break;
  }
  out += "  on this host: " + host_words(directory.host_path, directory.no_host_path) + "\n";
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
    out += "  " + std::string(static_cast<std::size_t>(2 * file.depth), ' ') + shown(file.path) +
           ": depth " + std::to_string(file.depth) + ", " + lines_words(file) + ", " +
           host_words(file.host_path, {}) + "\n";
  }
  for (const FileSkipped& skipped : report.skipped) {
    out += "  ";
    if (skipped.include) out += location(*skipped.include) + "Include ";
    out += shown(skipped.name) + " passed over: " + skip_words(skipped) + "\n";
  }
  if (report.skipped_count > report.skipped.size()) {
    out += "  and " +
           counted(report.skipped_count - report.skipped.size(), "more file", "more files") +
           " passed over\n";
  }
}

std::string value_words(const std::optional<std::string>& value) {
  return value ? quoted(*value) : std::string("not set");
}

void settings_section(const Report& report, std::string& out) {
  out += "\nSettings\n";
  for (const Setting& setting : report.settings) {
    out += "  " + padded(setting.name, 11) + value_words(setting.value);
    out += setting.origin ? "  from " + shown(setting.origin->file) + ":" +
                                std::to_string(setting.origin->line)
                          : std::string("  (no line)");
    out += "\n";
    for (const Overridden& earlier : setting.overridden) {
      out += "      overrides " + value_words(earlier.value) + " from " + shown(earlier.at.file) +
             ":" + std::to_string(earlier.at.line) + "\n";
    }
    if (setting.overridden_count > setting.overridden.size()) {
      out += "      and " +
             counted(setting.overridden_count - setting.overridden.size(), "earlier line",
                     "earlier lines") +
             "\n";
    }
  }
  out += "  Addresses\n";
  const MainAddress& main = report.main;
  if (!main.origin) {
    out += "    slot 0  " + format_address(main.as_stored) +
           "  the default: no address line was accepted\n";
  }
  for (const AddressSlot& slot : report.addresses) {
    out += "    slot " + padded(std::to_string(slot.slot), 3) + format_address(slot.address) +
           "  from " + shown(slot.origin.file) + ":" + std::to_string(slot.origin.line);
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
    if (!directory.origin) {
      out += "no line\n";
      continue;
    }
    if (!directory.normalised) {
      out += "empty value";
    } else {
      out += quoted(*directory.normalised) + existence_words(directory) + ", on this host " +
             host_words(directory.host_path, directory.no_host_path);
    }
    out += "  from " + shown(directory.origin->file) + ":" +
           std::to_string(directory.origin->line) + "\n";
  }
}

void findings_section(const Report& report, std::string& out) {
  out += "\nFindings\n";
  if (report.findings_count == 0) out += "  none\n";
  for (const Finding& finding : report.findings) {
    out +=
        "  " + (finding.at ? location(*finding.at) : std::string()) + shown(finding.message) + "\n";
  }
  if (report.findings_count > report.findings.size()) {
    out +=
        "  and " +
        counted(report.findings_count - report.findings.size(), "more finding", "more findings") +
        "\n";
  }
}

std::string target_words(const OutputTarget& target) {
  return shown(target.path) + " (on this host " +
         host_words(target.host_path, target.no_host_path) + ")";
}

void outcome_section(const Report& report, std::string& out) {
  const Outcome& outcome = report.outcome;
  out += "\nOutcome\n";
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
    out += std::string("  it cannot ") + (outcome.refused->exists ? "replace " : "create ") +
           target_words(*outcome.refused) + "\n";
  }
  for (const MissingPiece& piece : outcome.missing) {
    out += "  missing " + shown(piece.words) + "\n";
  }
}

void first_to_fix(const Report& report, std::string& out) {
  if (report.outcome.first_to_fix)
    out += "  fix first: " + shown(*report.outcome.first_to_fix) + "\n";
}

void existing_section(const Report& report, std::string& out) {
  out += "\nExisting outputs\n";
  for (const ExistingOutput& existing : report.existing) {
    out += "  " + padded(existing.target.file + ":", 13) + report_words(existing.state);
    if (existing.state == ExistingState::wrong_size) {
      out += " (" + counted(existing.size, "byte", "bytes") + ")";
    }
    if (existing.state == ExistingState::unreadable) out += " (" + existing.reason + ")";
    out += ", " + target_words(existing.target) + "\n";
    if (!existing.differing.empty()) {
      out += "    fields that differ:";
      for (const std::string& name : existing.differing) out += " " + name;
      out += "\n";
    }
  }
}

}  // namespace

std::string existence_words(const Directory& directory) {
  if (directory.exists) return " exists";
  if (!directory.doubt.empty()) return " cannot be found: " + directory.doubt;
  return " does not exist";
}

std::string shown(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      result += escape;
    } else {
      result += c;
    }
  }
  return result;
}

std::string skip_words(const FileSkipped& skipped) {
  // The same words on both builds, where the hosts' answers differ.
  if (skipped.name.empty()) return shown(skipped.no_host_path);
  std::string words = report_words(skipped.why);
  if (!skipped.entry.empty()) words += ": it is " + skipped.entry;
  if (!skipped.no_host_path.empty()) return words + ": " + shown(skipped.no_host_path);
  if (skipped.why == SkipReason::not_found && skipped.host_path) {
    words += " (tried " + shown(*skipped.host_path) + ")";
  }
  return words;
}

std::string counted(std::size_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

std::string location(const Origin& origin) {
  return shown(origin.host_file.empty() ? origin.file : origin.host_file) + ":" +
         std::to_string(origin.line) + ": ";
}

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

std::string render_dump_text(const std::string& path, const DecodedRecord& record) {
  std::string out = shown(path) + ": " + record_words(record) + "\n";
  out += "  offset  size  field            value\n";
  for (const DecodedField& field : record.fields) {
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "  %6zu  %4zu  ", field.offset, field.size);
    out +=
        numbers + padded(field.name, 17) + (field.text ? quoted(*field.text) : shown(field.value));
    if (!field.note.empty()) out += "  " + field.note;
    out += "\n";
  }
  return out;
}

}  // namespace tolv::check
