/*
 * Fills the report from the events the reader sends. `open_` is a stack of the files being read:
 * its top holds the current line, and when it is empty there is no line to point at. What a line's
 * action tells, such as a tested directory, an address outcome or a warning, is held in members
 * until setting_applied brings the line's value and the resulting record. The lines behind each
 * setting gather in `history_` and reach the report in reading_done, which has to come after the
 * last file.
 */
#include "check/recorder.h"

#include <charconv>
#include <cstdlib>

#include "check/host_words.h"
#include "config/config_reader.h"
#include "config/directory_text.h"

namespace tolv::check {

namespace {

std::size_t directory_index(KeywordKind kind) {
  // Holds only while the directory kinds stand together in the enum, beginning with netmail_path,
  // which gets index 0. The constructor adds the directories in the same order.
  return static_cast<std::size_t>(kind) - static_cast<std::size_t>(KeywordKind::netmail_path);
}

const Keyword& include_keyword() {
  for (const Keyword& keyword : keyword_table()) {
    if (keyword.kind == KeywordKind::include) return keyword;
  }
  std::abort();  // the table holds a keyword of every kind
}

}  // namespace

const std::vector<std::string_view>& keyword_names() {
  // Built on the first call and shared by later ones.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const Keyword& keyword : keyword_table()) list.push_back(keyword.name);
    return list;
  }();
  return names;
}

Recorder::Recorder(platform::CheckHost& host, Report& report)
    : host_(host),
      report_(report),
      typos_(keyword_names()),
      emulates_drives_(host.current_drive().has_value()) {
  // The settings in the order of their kinds, then the directories among them.
  report_.settings.resize(kSettingKinds);
  // Sized like the settings, so that one kind indexes both without a check.
  history_.resize(kSettingKinds);
  for (const Keyword& keyword : keyword_table()) {
    const auto kind = static_cast<std::size_t>(keyword.kind);
    // Kinds from kSettingKinds on have no setting in the report and are skipped.
    if (kind < kSettingKinds) report_.settings[kind].name = std::string(keyword.name);
  }
  // Needs the names the loop above filled in.
  for (std::size_t kind = 0; kind < kSettingKinds; ++kind) {
    if (is_directory_kind(static_cast<KeywordKind>(kind))) {
      report_.directories.push_back(
          Directory{report_.settings[kind].name, {}, {}, 0, {}, false, {}});
    }
  }
}

std::optional<Origin> Recorder::current_origin() const {
  if (open_.empty()) return std::nullopt;
  return open_.back().line_at().origin();
}

// The settings are filled first because the directories copy their origins from them. A second
// call would add the overridden lines again, since fill() appends.
void Recorder::reading_done() {
  const auto origin_of = [this](std::size_t file, std::size_t number, std::string_view text) {
    return Origin{report_.files[file].path, number, std::string(text),
                  report_.files[file].host_file};
  };
  for (std::size_t kind = 0; kind < history_.size(); ++kind) {
    history_[kind].fill(report_.settings[kind], origin_of);
  }
  // A directory's last line is its setting's.
  for (std::size_t index = 0; index < report_.directories.size(); ++index) {
    report_.directories[index].origin =
        report_.settings[static_cast<std::size_t>(KeywordKind::netmail_path) + index].origin;
  }
}

// A file must be open, since the line comes from the top of the stack; callers see to that.
void Recorder::update(KeywordKind kind, std::optional<std::string_view> value) {
  const OpenFile& file = open_.back();
  history_[static_cast<std::size_t>(kind)].record(file.index, file.number, file.line, value);
}

void Recorder::update(KeywordKind kind, std::int16_t number) {
  // Room for "-32768".
  std::array<char, 8> digits{};
  const std::to_chars_result written =
      std::to_chars(digits.data(), digits.data() + digits.size(), number);
  // The view points into the local array, which is enough because record() copies the text before
  // this returns.
  update(kind,
         std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
}

// Only the last line of a keyword decides, so its host path is asked for
// once the reading is over (build_report).
void Recorder::record_directory(const Keyword& keyword, std::string_view value) {
  Directory& directory = report_.directories[directory_index(keyword.kind)];
  // The value's blanks are skipped already.
  directory.value_at = static_cast<std::size_t>(value.data() - open_.back().line.data());
  directory.exists = tested_ && tested_exists_;
  // In place: a directory set a million times keeps its room.
  if (tested_ && tested_doubt_ != platform::Failure::none) {
    directory.doubt.assign(platform::failure_text(tested_doubt_));
  } else {
    directory.doubt.clear();
  }
  // The line tested no directory, so a path left by an earlier line of the same keyword is cleared
  // and the checks below, which need a tested path, are skipped.
  if (!tested_) {
    directory.normalised.reset();
    return;
  }
  if (!directory.normalised) directory.normalised.emplace();
  directory.normalised->assign(tested_directory_);
  // Relative to the configuration directory only where it is not the
  // current one.
  if (!directory.exists && !tested_directory_.empty() && report_.directory.prefix) {
    std::optional<std::string> words = relative_directory_words(
        host_, keyword.name, value, report_.directory.prefix, tested_directory_);
    if (words) {
      note_on_value(FindingKind::relative_directory, keyword.name, value,
                    [&] { return std::move(*words); });
    }
  }
  if (emulates_drives_ && names_current_drive_root(value)) {
    value = without_trailing_blanks(value);
    // The host path is looked up inside the lambda, so the host is asked only when the finding is
    // kept.
    note_on_value(FindingKind::leading_separator, keyword.name, value, [&] {
      const std::optional<std::string> shown = host_.host_path(tested_directory_);
      return leading_separator_words(host_, keyword.name, value, directory.exists, shown)
          .value_or(std::string());
    });
  }
}

void Recorder::warning(const Warning& warning) {
  // The warning comes while the line's action runs, before its value is known, so the finding
  // waits for point_at_value to set where it points.
  await_value(note(finding_kind(warning.kind), [&] {
    WarningWords words = warning_words(warning);
    std::string message = std::move(words.first);
    if (!words.second.empty()) message += " " + std::string(words.second);
    if (warning.doubt != platform::Failure::none) {
      message += " (" + std::string(platform::failure_text(warning.doubt)) + ")";
    }
    return message;
  }));
}

void Recorder::address_line(const AddressLine& line) {
  // Kept for setting_applied, which reports a rejected address once it has the value. Only a
  // stored address goes on from here to the report.
  address_outcome_ = line.outcome;
  if (line.outcome != AddressOutcome::stored) return;
  const std::optional<Origin> at = current_origin();
  if (!at) return;
  report_.addresses.push_back(AddressSlot{line.slot, line.address, *at});
  // Slot 0 holds the main address, so the latest line stored there is the one its origin names.
  if (line.slot == 0) report_.main.origin = at;
}

void Recorder::private_net_set(const Keyword&, std::int16_t net) {
  // Recorded here from the event, which is why the private_net case in setting_applied does
  // nothing.
  if (!open_.empty()) update(KeywordKind::private_net, net);
}

void Recorder::directory_tested(const DirectoryTest& test) {
  // Copied, since record_directory reads it later, when setting_applied runs for the same line.
  tested_directory_.assign(test.normalised);
  tested_ = true;
  tested_exists_ = test.exists;
  tested_doubt_ = test.doubt;
}

void Recorder::setting_applied(const KeywordLine& line, const ControlRecord& record,
                               const ConversionState& state) {
  if (open_.empty()) return;
  // Must run before findings are added below: it overwrites the position of each finding from the
  // first waiting one to the end, and would move those that note_keyword_line places itself.
  if (awaiting_value_ != kNoFinding) point_at_value(line);
  const Keyword& keyword = line.keyword;
  const std::string_view name = keyword.name;
  const std::string_view value = line.value;
  // The reader took the line as a keyword line, so its near miss is no misspelling and must not be
  // kept when the file ends.
  open_.back().near_miss.reset();
  note_keyword_line(report_, open_.back().line_at(), line);
  switch (keyword.kind) {
    case KeywordKind::system_name:
      update(keyword.kind, record.system_name);
      break;
    case KeywordKind::sysop_name:
      update(keyword.kind, record.sysop_name);
      break;
    case KeywordKind::default_zone:
      update(keyword.kind, state.default_zone);
      break;
    case KeywordKind::boss:
      if (boss_holds_zone_) {
        note_on_value(FindingKind::boss_full_address, {}, value, [&] {
          return std::string(name) + " " + std::string(skip_blanks(value)) +
                 " is a full address: tolvctl takes the number before the colon, " +
                 std::to_string(state.private_net) +
                 ", as the private net; write the boss as net/node";
        });
      }
      break;
    case KeywordKind::address:
      if (address_outcome_ == AddressOutcome::rejected) {
        note_on_value(FindingKind::address_rejected, {}, value, [&] {
          return std::string(name) + " " + std::string(skip_blanks(value)) +
                 " is neither zone:net/node nor net/node; tolvctl passes the line over";
        });
      }
      break;
    case KeywordKind::netmail_path:
      // The value comes from the record after the action has run, not from the text of the line,
      // so the report shows what was really stored.
      update(keyword.kind, record.netmail_path);
      record_directory(keyword, skip_blanks(value));
      break;
    case KeywordKind::netfile_path:
      update(keyword.kind, record.netfile_path);
      record_directory(keyword, skip_blanks(value));
      break;
    case KeywordKind::hold_path:
      update(keyword.kind, record.hold_path);
      record_directory(keyword, skip_blanks(value));
      break;
    case KeywordKind::private_net:
    case KeywordKind::include:
      break;
  }
  // These belong to this line alone; left set, they would bring a finding on a later address or
  // boss line.
  address_outcome_.reset();
  boss_holds_zone_ = false;
}

void Recorder::point_at_value(const KeywordLine& line) {
  std::vector<Finding>& items = report_.findings.items;
  const std::size_t at = value_at(line.value);
  // One index is enough for several waiting findings, because they were added one after another at
  // the end of the list.
  for (std::size_t index = awaiting_value_; index < items.size(); ++index) {
    items[index].points_at = at;
  }
  awaiting_value_ = kNoFinding;
}

std::size_t Recorder::value_at(std::string_view value) const {
  // Counts from the start of the line: in "Include  a.cfg" the value starts at 9, after seven
  // letters and two blanks.
  return static_cast<std::size_t>(skip_blanks(value).data() - open_.back().line.data());
}

// The configuration directory, each file read or passed over, and the input
// that stops the run.
void Recorder::config_dir_chosen(ConfigDirChoice why, const std::optional<std::string>& tolvane,
                                 const std::optional<std::string>& prefix) {
  ConfigDirectory& directory = report_.directory;
  directory.chosen_by = why;
  // With TOLVANE unset nothing is looked for; build_report asks, once the
  // reading is over: asked before it, the lookup slows every directory test.
  directory.config_file_here = why == ConfigDirChoice::config_in_current_directory;
  directory.tolvane = tolvane;
  directory.prefix = prefix;
  // No prefix means the current directory, which is asked for as ".".
  directory.host = host_name_of(host_, prefix.value_or("."));
  // tolvctl counts any entry of that name as there.
  if (directory.config_file_here) directory.entry = entry_words(host_.entry_kind(kConfigFile));
}

void Recorder::file_opened(const std::string& name, const std::string& path, int depth) {
  std::optional<std::string> host_path = host_.host_path(path);
  // Made before `host_path` is moved into the report. Without a host path it is empty, and origins
  // in this file then carry no host file.
  std::string host_file = host_path ? host_.editor_path(*host_path) : std::string();
  report_.files.push_back(FileRead{name, path, depth, std::move(host_path), host_file, 0, false});
  // The index is that of the entry just added, so the report's entry has to go in first.
  open_.push_back(OpenFile{
      report_.files.size() - 1, path, std::move(host_file), {}, 0, false, std::nullopt, {}});
}

void Recorder::file_finished(const std::string&, std::size_t lines) {
  if (open_.empty()) return;
  // A near miss on the last line has no later line to settle it, so it is kept here, while the
  // file is still on the stack.
  if (open_.back().near_miss) keep_near_miss(open_.back());
  report_.files[open_.back().index].lines = lines;
  open_.pop_back();
}

void Recorder::include_passed_over(const std::string& name, const std::string& path,
                                   SkipReason reason, platform::Failure) {
  // Each one is counted, but only the first kKeptSkipped are listed.
  ++report_.skipped.count;
  const bool listed = report_.skipped.items.size() < kKeptSkipped;
  // tolvctl's own warning tells of a loop already.
  const bool noted = reason != SkipReason::include_loop &&
                     count_finding(report_, FindingKind::include_passed_over);
  // Leaves before the host is asked, so passing over many files stays cheap once both lists are
  // full.
  if (!listed && !noted) return;
  FileSkipped skipped{current_origin(), name, path, reason, {}, {}};
  skipped.host = name.empty() ? HostName{std::nullopt, "the Include line names no file"}
                              : host_name_of(host_, path);
  if (noted) {
    // Added straight to the list because count_finding has counted it already.
    report_.findings.items.push_back(
        Finding{skipped.include, FindingKind::include_passed_over,
                "Include " + name + " passed over: " + skip_words(skipped)});
    // Without an open file there is no Include line, and so no value to wait for.
    await_value(skipped.include.has_value());
  }
  if (listed) report_.skipped.items.push_back(std::move(skipped));
}

void Recorder::input_passed_over(const std::string& name, const std::string& path, SkipReason why) {
  // No Include line names these files, so the origin stays empty.
  inputs_passed_over_.push_back(FileSkipped{std::nullopt, name, path, why,
                                            host_name_of(host_, path),
                                            entry_words(host_.entry_kind(path))});
}

void Recorder::reading_stopped(const std::string& name, const std::string& path,
                               platform::Failure failure, bool opened) {
  // Each file on the stack was cut short, the including ones too, since none of them reached its
  // end.
  for (const OpenFile& file : open_) report_.files[file.index].stopped = true;
  // The Include line that names the file: the line last read in the file
  // that includes it.
  const std::size_t including = open_.size() - (opened ? 1 : 0);
  std::optional<Origin> at;
  std::optional<std::size_t> named_at;
  if (including > 0) {
    at = open_[including - 1].line_at().origin();
    // That line's action stops here, so the reader never hands it over
    // applied: its value is past the keyword, Include, and its blanks.
    const std::string_view line = open_[including - 1].line;
    // The length of the line less what remains from the value on: "Include  a.cfg" has 14
    // characters and 5 remain, so the value is at 9. The line must be at least as long as the
    // keyword, or substr throws.
    named_at = line.size() - skip_blanks(line.substr(include_keyword().name.size())).size();
  }
  const HostName host_name = host_name_of(host_, path);
  std::string message = (at ? "Include " : "") + name + " stops the run: ";
  // No failure here means that the bound on files was reached, not that a read went wrong.
  message += failure == platform::Failure::none
                 ? "reading it would pass the bound of " + std::to_string(kMaxFilesPerRun) +
                       " files in one run"
                 : std::string(platform::failure_text(failure));
  message += host_name.path ? " (on this host " + *host_name.path + ")" : "";
  add_finding(report_, std::move(at), FindingKind::read_stop, std::move(message), named_at);
}

}  // namespace tolv::check
