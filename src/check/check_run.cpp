#include "check/check_run.h"

#include <algorithm>

#include "check/findings.h"
#include "check/host_words.h"
#include "check/record_decoder.h"
#include "check/recorder.h"
#include "config/config_directory.h"
#include "conversion/conversion.h"
#include "output/control_record.h"
#include "output/mail_sys_record.h"
#include "platform/path_syntax.h"

namespace tolv::check {

const MissingPiece* piece_to_fix_first(const Report& report) {
  const std::vector<MissingPiece>& missing = report.outcome.missing;
  for (const MissingPiece& piece : missing) {
    if (piece.holder) return &piece;
  }
  return missing.empty() ? nullptr : &missing.front();
}

std::string fix_held_words(const Finding& holder, const MissingPiece& piece) {
  const bool sentence =
      !holder.message.empty() && (holder.message.back() == '?' || holder.message.back() == '.');
  return holder.message + (sentence ? " That" : "; that") + " is why tolvctl lacks " + piece.words;
}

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

bool same_line(const std::optional<Origin>& a, const std::optional<Origin>& b) {
  return a && b && a->line == b->line && a->file == b->file;
}

const Finding* finding_holding_fix(const Report& report, const MissingPiece& piece) {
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

// Tolvane.Evt and Tolvane.Cfg where the reader passed them over, and when
// neither was read, why in a sentence.
void note_inputs_not_read(Report& report, const Recorder& recorder, platform::CheckHost& host,
                          const ConversionState& state) {
  const std::vector<FileSkipped>& inputs = recorder.inputs_passed_over();
  report.skipped.items.insert(report.skipped.items.begin(), inputs.begin(), inputs.end());
  report.skipped.count += inputs.size();
  if (inputs.size() < 2) return;
  std::string sentence = "Neither Tolvane.Evt nor Tolvane.Cfg could be read: ";
  const ConfigDirectory& directory = report.directory;
  if (state.config_dir && platform::has_drive_prefix(*state.config_dir) &&
      !host.drive_exists((*state.config_dir)[0])) {
    sentence += no_host_path_words(host, *state.config_dir);
  } else {
    const std::string place = state.config_dir.value_or("the current directory");
    sentence += "neither is in " + place;
    if (!directory.host.path) {
      sentence += " (" + directory.host.why_none + ")";
    } else if (*directory.host.path != place) {
      sentence += " (" + *directory.host.path + ")";
    }
  }
  report.nothing_read = sentence;
  add_finding(report, std::nullopt, FindingKind::nothing_read, sentence);
}

std::vector<OutputTarget> output_targets(platform::CheckHost& host, const ConversionState& state) {
  std::vector<OutputTarget> targets;
  for (const RecordKind kind : kRecordKinds) {
    const std::string path = record_path(kind, state.config_dir);
    targets.push_back(OutputTarget{kind, std::string(record_file_name(kind)), path,
                                   host_name_of(host, path), host.entry_exists(path)});
  }
  return targets;
}

// tolvctl writes Tolvane.Prm, then Mail.Sys, and stops at the first that it
// cannot replace, with the words it uses for a file it cannot open.
void foresee_writes(Outcome& outcome, platform::CheckHost& host,
                    std::vector<OutputTarget> targets) {
  for (OutputTarget& target : targets) {
    const platform::Failure refusal = host.replace_refusal(target.path);
    if (refusal != platform::Failure::none) {
      outcome.stop_message = std::string(record_open_failed(target.kind));
      outcome.stop_reason = platform::failure_text(refusal);
      outcome.refused = std::move(target);
      return;
    }
    outcome.writes.push_back(std::move(target));
  }
  outcome.complete = true;
}

// More than either record, so that the size of any other file shows.
constexpr std::size_t kReadLimit = std::size_t{64} * 1024;

void compare_existing(Report& report, platform::CheckHost& host,
                      const std::vector<OutputTarget>& targets, const ControlRecord& record) {
  for (const OutputTarget& target : targets) {
    ExistingOutput existing{target, ExistingState::missing, 0, {}, {}};
    const platform::OpenedInput opened = host.open_input(target.path);
    const std::optional<std::string> bytes =
        opened.file ? read_up_to(*opened.file, kReadLimit) : std::nullopt;
    if (!bytes) {
      const platform::Failure failure =
          opened.file ? platform::Failure::read_error : opened.failure;
      if (failure != platform::Failure::not_found) {
        existing.state = ExistingState::unreadable;
        existing.reason = platform::failure_text(failure);
      }
      report.existing.push_back(std::move(existing));
      continue;
    }
    existing.size = bytes->size();
    const RecordKind kind = target.kind;
    if (record_kind_of_size(bytes->size()) != kind) {
      existing.state = ExistingState::wrong_size;
    } else if (!report.outcome.complete && !report.outcome.refused) {
      // A record that would be written is compared even when its file
      // cannot be replaced: the report says what replacing it would change.
      existing.state = ExistingState::not_compared;
    } else {
      existing.differing = differing_fields(decode_record(kind, *bytes),
                                            decode_record(kind, record_image(kind, record)));
      existing.state =
          existing.differing.empty() ? ExistingState::up_to_date : ExistingState::differs;
    }
    report.existing.push_back(std::move(existing));
  }
}

void add_record_findings(Report& report, const ControlRecord& record,
                         const ConversionState& state) {
  if (state.address_count == 0) {
    add_finding(report, std::nullopt, FindingKind::no_address_line,
                "there is no Address, Aka or Point line: tolvctl writes the default main "
                "address " +
                    format_address(record.addresses[0]));
  }
  const struct {
    const std::optional<std::string>* value;
    std::size_t directory;
    const char* what;
  } texts[] = {{&record.netmail_path, 0, "netmail"}, {&record.netfile_path, 1, "inbound file"}};
  for (const auto& text : texts) {
    if (mail_sys_text_fits(*text.value)) continue;
    const Directory& directory = report.directories[text.directory];
    add_finding(report, directory.origin, FindingKind::directory_too_long,
                std::string("the ") + text.what + " directory is " +
                    std::to_string((*text.value)->size()) + " characters long; Mail.Sys holds " +
                    std::to_string(mail_sys_layout::kMaxTextLength) + " at most",
                directory.value_at);
  }
}

// The pieces the completeness test found missing, each with the keyword
// that would set it and the finding whose line holds its fix: a line of the
// piece's keyword that a finding explains, such as a leading separator, else
// a line that was probably meant to set it.
void name_missing_pieces(Report& report, const ControlRecord& record) {
  const std::vector<Finding>& findings = report.findings.items;
  for (const SetupPiece piece : missing_pieces(record)) {
    MissingPiece& missing = report.outcome.missing.emplace_back(piece_words(report, piece));
    const Finding* const holder = finding_holding_fix(report, missing);
    if (holder && holder->at) missing.holder = static_cast<std::size_t>(holder - findings.data());
  }
}

// An error stop first; then a missing piece, or rather the finding
// that holds its fix (a leading separator, a near miss, an indented keyword
// or a keyword line hidden by a byte-order mark, of the piece's keyword),
// saying what it leaves missing; then the first finding.
void choose_first_to_fix(Report& report) {
  Outcome& outcome = report.outcome;
  if (report.nothing_read) {
    outcome.first_to_fix = report.nothing_read;
    return;
  }
  if (outcome.stop_message && outcome.missing.empty()) {
    outcome.first_to_fix =
        *outcome.stop_message + (outcome.stop_reason ? ": " + *outcome.stop_reason : "");
  } else if (!outcome.missing.empty()) {
    const MissingPiece& piece = *piece_to_fix_first(report);
    const Finding* const holder = piece.holder ? &report.findings.items[*piece.holder] : nullptr;
    outcome.first_to_fix =
        holder ? location(*holder->at) + fix_held_words(*holder, piece) : piece.words;
  } else if (!report.findings.items.empty()) {
    const Finding& first = report.findings.items.front();
    outcome.first_to_fix = (first.at ? location(*first.at) : std::string()) + first.message;
  }
}

}  // namespace

Report build_report(platform::CheckHost& host) {
  Report report;
  Recorder recorder(host, report);
  const Conversion conversion = convert_configuration(host, recorder, LineFilter::checked_lines);
  recorder.reading_done();
  const ControlRecord& record = conversion.record;
  const ConversionState& state = conversion.state;
  const ReadResult& stop = conversion.read_stop;

  // With TOLVANE unset the reader looks for nothing: whether Tolvane.Cfg is
  // here is asked for the report's words alone, unless the reader read it.
  ConfigDirectory& chosen = report.directory;
  if (chosen.chosen_by == ConfigDirChoice::tolvane_unset) {
    const bool read = std::any_of(
        report.files.begin(), report.files.end(),
        [](const FileRead& file) { return file.depth == 0 && file.name == kConfigFile; });
    chosen.config_file_here = read || host.entry_exists(kConfigFile);
  }
  note_inputs_not_read(report, recorder, host, state);
  // Only the last line of each keyword decides, so only its host path.
  for (Directory& directory : report.directories) {
    if (directory.normalised) directory.host = host_name_of(host, *directory.normalised);
  }
  report.main.as_written = conversion.main_as_written;
  report.main.as_stored = record.addresses[0];
  report.main.point_converted = report.main.as_written != report.main.as_stored;
  if (!report.addresses.empty() && report.addresses.front().slot == 0) {
    report.addresses.front().address = record.addresses[0];
  }

  const std::vector<OutputTarget> targets = output_targets(host, state);
  Outcome& outcome = report.outcome;
  if (stop) {
    outcome.stop_message = stop->message;
    if (stop->failure != platform::Failure::none) {
      outcome.stop_reason = platform::failure_text(stop->failure);
    }
  } else if (conversion.write_stop) {
    outcome.stop_message = std::string(*conversion.write_stop);
    if (!state.setup_complete) name_missing_pieces(report, record);
  } else {
    foresee_writes(outcome, host, targets);
  }
  if (!stop) add_record_findings(report, record, state);
  compare_existing(report, host, targets, record);
  choose_first_to_fix(report);
  return report;
}

}  // namespace tolv::check
