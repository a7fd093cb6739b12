#include "check/recorder.h"

#include <charconv>

#include "check/host_words.h"
#include "config/config_reader.h"
#include "config/directory_text.h"
#include "platform/path_syntax.h"

namespace tolv::check {

namespace {

std::size_t directory_index(KeywordKind kind) {
  return static_cast<std::size_t>(kind) - static_cast<std::size_t>(KeywordKind::netmail_path);
}

}  // namespace

const std::vector<std::string_view>& keyword_names() {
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
  history_.resize(kSettingKinds);
  for (const Keyword& keyword : keyword_table()) {
    const auto kind = static_cast<std::size_t>(keyword.kind);
    if (kind < kSettingKinds) report_.settings[kind].name = std::string(keyword.name);
  }
  for (std::size_t kind = 0; kind < kSettingKinds; ++kind) {
    if (is_directory_kind(static_cast<KeywordKind>(kind))) {
      report_.directories.push_back(Directory{report_.settings[kind].name, {}, {}, {}, false, {}});
    }
  }
}

std::optional<Origin> Recorder::current_origin() const {
  if (open_.empty()) return std::nullopt;
  return open_.back().line_at().origin();
}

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

void Recorder::keep_near_miss(OpenFile& file) {
  const NearMiss& miss = *file.near_miss;
  if (count_finding(report_, FindingKind::near_keyword)) {
    const std::string& line = file.near_miss_line;
    report_.findings.items.push_back(
        Finding{Origin{file.path, miss.number, line, file.host_file}, FindingKind::near_keyword,
                line.substr(0, miss.word) + " is not a keyword; did you mean " +
                    std::string(miss.keyword) + "?",
                miss.keyword});
  }
  file.near_miss.reset();
}

// Apart from line_read, which runs for every line, to keep that one small.
void Recorder::note_byte_order_mark(std::string_view raw) {
  if (const ByteOrderMark mark = byte_order_mark(raw); mark != ByteOrderMark::none) {
    // The keyword line the mark hides, if it hides one.
    const Keyword* hidden = mark == ByteOrderMark::utf8 ? find_keyword(raw.substr(3)) : nullptr;
    note(FindingKind::byte_order_mark, hidden ? hidden->name : std::string_view(), [&] {
      // A command only where the host is POSIX: Windows users save it again.
      const std::string command_file = emulates_drives_ ? open_.back().host_file : std::string();
      return byte_order_mark_words(mark, raw, command_file);
    });
  }
}

namespace {

bool starts_with_a_blank(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

}  // namespace

// The line handed over, stored where the findings on it look; nullptr
// outside a file.
Recorder::OpenFile* Recorder::store_line(std::string_view raw, std::size_t number, bool cut) {
  if (open_.empty()) return nullptr;
  OpenFile& file = open_.back();
  file.line = raw;
  file.number = number;
  file.cut = cut;
  return &file;
}

// Called for every line, so it only stores the line and hands it on: a
// configuration may indent every line, and each path saves only the
// registers it needs.
void Recorder::line_read(std::string_view raw, std::size_t number, bool cut) {
  OpenFile* const file = store_line(raw, number, cut);
  if (file == nullptr) return;
  if (file->near_miss) return after_near_miss(*file);
  if (starts_with_a_blank(raw)) return indented_read(raw);
  return first_column_read(*file, raw);
}

// The reader tells an indented line apart, which spares the test here.
void Recorder::indented_line_read(std::string_view raw, std::size_t number, bool cut) {
  OpenFile* const file = store_line(raw, number, cut);
  if (file == nullptr) return;
  if (file->near_miss) return after_near_miss(*file);
  return indented_read(raw);
}

// The line before was a near miss, and so it was passed over.
void Recorder::after_near_miss(OpenFile& file) {
  keep_near_miss(file);
  if (starts_with_a_blank(file.line)) return indented_read(file.line);
  return first_column_read(file, file.line);
}

// No keyword line, and no byte-order mark, starts with a blank: such a line
// is looked at for its indent alone.
void Recorder::indented_read(std::string_view raw) {
  const std::optional<std::string_view>* const kept = indents_.kept(raw);
  if (kept == nullptr) return indented_asked(raw);
  if (*kept && count_finding(report_, FindingKind::indented_keyword)) note_indented(**kept);
}

// Apart, so that indented_read saves no registers for the call.
void Recorder::indented_asked(std::string_view raw) {
  const std::optional<std::string_view>& keyword = indents_.answer(raw);
  if (keyword && count_finding(report_, FindingKind::indented_keyword)) note_indented(*keyword);
}

// What matters on keyword lines is looked at in setting_applied.
void Recorder::first_column_read(OpenFile& file, std::string_view raw) {
  address_outcome_.reset();
  tested_ = false;
  if (file.number == 1) note_byte_order_mark(raw);
  // A comment or a blank line has no first word, and so no near miss.
  if (!near_miss_keyword_.empty() && raw == near_miss_line_) {
    note_near_miss(raw, near_miss_keyword_, file);
  } else if (const auto keyword = answers_.near_keyword_passed_over(raw)) {
    near_miss_line_.assign(raw);
    near_miss_keyword_ = *keyword;
    note_near_miss(raw, *keyword, file);
  }
}

void Recorder::note_indented(std::string_view keyword) {
  report_.findings.items.push_back(
      Finding{current_origin(), FindingKind::indented_keyword,
              std::string(keyword) +
                  " is indented, so tolvctl passes the line over; start it in the first column",
              keyword});
}

void Recorder::note_near_miss(std::string_view line, std::string_view keyword, OpenFile& file) {
  file.near_miss = NearMiss{file.number, 0, keyword};
  // Past the bound a near miss is only counted, and nothing else counts one
  // before keep_near_miss: so its words are not needed.
  if (report_.findings_of_kind[static_cast<std::size_t>(FindingKind::near_keyword)] >=
      kKeptFindingsOfAKind) {
    return;
  }
  std::size_t word = 0;
  while (word < line.size() && platform::is_ascii_letter(line[word])) ++word;
  file.near_miss->word = word;
  file.near_miss_line.assign(line);
}

void Recorder::update(KeywordKind kind, std::optional<std::string_view> value) {
  const OpenFile& file = open_.back();
  history_[static_cast<std::size_t>(kind)].record(file.index, file.number, file.line, value);
}

void Recorder::update(KeywordKind kind, std::int16_t number) {
  // Room for "-32768".
  std::array<char, 8> digits{};
  const std::to_chars_result written =
      std::to_chars(digits.data(), digits.data() + digits.size(), number);
  update(kind,
         std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
}

// Only the last line of a keyword decides, so its host path is asked for
// once the reading is over (build_report).
void Recorder::record_directory(const Keyword& keyword, std::string_view value) {
  Directory& directory = report_.directories[directory_index(keyword.kind)];
  directory.exists = tested_ && tested_exists_;
  // In place: a directory set a million times keeps its room.
  if (tested_ && tested_doubt_ != platform::Failure::none) {
    directory.doubt.assign(platform::failure_text(tested_doubt_));
  } else {
    directory.doubt.clear();
  }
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
      note(FindingKind::relative_directory, keyword.name, [&] { return std::move(*words); });
    }
  }
  if (emulates_drives_ && names_current_drive_root(value)) {
    value = without_trailing_blanks(value);
    note(FindingKind::leading_separator, keyword.name, [&] {
      const std::optional<std::string> shown = host_.host_path(tested_directory_);
      return leading_separator_words(host_, keyword.name, value, directory.exists, shown)
          .value_or(std::string());
    });
  }
}

void Recorder::warning(const Warning& warning) {
  note(finding_kind(warning.kind), [&] {
    WarningWords words = warning_words(warning);
    std::string message = std::move(words.first);
    if (!words.second.empty()) message += " " + std::string(words.second);
    if (warning.doubt != platform::Failure::none) {
      message += " (" + std::string(platform::failure_text(warning.doubt)) + ")";
    }
    return message;
  });
}

void Recorder::address_line(const AddressLine& line) {
  address_outcome_ = line.outcome;
  if (line.outcome != AddressOutcome::stored) return;
  const std::optional<Origin> at = current_origin();
  if (!at) return;
  report_.addresses.push_back(AddressSlot{line.slot, line.address, *at});
  if (line.slot == 0) report_.main.origin = at;
}

void Recorder::private_net_set(const Keyword&, std::int16_t net) {
  if (!open_.empty()) update(KeywordKind::private_net, net);
}

void Recorder::directory_tested(const DirectoryTest& test) {
  tested_directory_.assign(test.normalised);
  tested_ = true;
  tested_exists_ = test.exists;
  tested_doubt_ = test.doubt;
}

void Recorder::setting_applied(const KeywordLine& line, const ControlRecord& record,
                               const ConversionState& state) {
  if (open_.empty()) return;
  const Keyword& keyword = line.keyword;
  const std::string_view name = keyword.name;
  const std::string_view value = line.value;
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
        note(FindingKind::boss_full_address, [&] {
          return std::string(name) + " " + std::string(skip_blanks(value)) +
                 " is a full address: tolvctl takes the number before the colon, " +
                 std::to_string(state.private_net) +
                 ", as the private net; write the boss as net/node";
        });
      }
      break;
    case KeywordKind::address:
      if (address_outcome_ == AddressOutcome::rejected) {
        note(FindingKind::address_rejected, [&] {
          return std::string(name) + " " + std::string(skip_blanks(value)) +
                 " is neither zone:net/node nor net/node; tolvctl passes the line over";
        });
      }
      break;
    case KeywordKind::netmail_path:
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
  address_outcome_.reset();
  boss_holds_zone_ = false;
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
  directory.host = host_name_of(host_, prefix.value_or("."));
  // tolvctl counts any entry of that name as there.
  if (directory.config_file_here) directory.entry = entry_words(host_.entry_kind(kConfigFile));
}

void Recorder::file_opened(const std::string& name, const std::string& path, int depth) {
  std::optional<std::string> host_path = host_.host_path(path);
  std::string host_file = host_path ? host_.editor_path(*host_path) : std::string();
  report_.files.push_back(FileRead{name, path, depth, std::move(host_path), host_file, 0, false});
  open_.push_back(OpenFile{
      report_.files.size() - 1, path, std::move(host_file), {}, 0, false, std::nullopt, {}});
}

void Recorder::file_finished(const std::string&, std::size_t lines) {
  if (open_.empty()) return;
  if (open_.back().near_miss) keep_near_miss(open_.back());
  report_.files[open_.back().index].lines = lines;
  open_.pop_back();
}

void Recorder::include_passed_over(const std::string& name, const std::string& path,
                                   SkipReason reason, platform::Failure) {
  ++report_.skipped.count;
  const bool listed = report_.skipped.items.size() < kKeptSkipped;
  // tolvctl's own warning tells of a loop already.
  const bool noted = reason != SkipReason::include_loop &&
                     count_finding(report_, FindingKind::include_passed_over);
  if (!listed && !noted) return;
  FileSkipped skipped{current_origin(), name, path, reason, {}, {}};
  skipped.host = name.empty() ? HostName{std::nullopt, "the Include line names no file"}
                              : host_name_of(host_, path);
  if (noted) {
    report_.findings.items.push_back(
        Finding{skipped.include, FindingKind::include_passed_over,
                "Include " + name + " passed over: " + skip_words(skipped)});
  }
  if (listed) report_.skipped.items.push_back(std::move(skipped));
}

void Recorder::input_passed_over(const std::string& name, const std::string& path, SkipReason why) {
  inputs_passed_over_.push_back(FileSkipped{std::nullopt, name, path, why,
                                            host_name_of(host_, path),
                                            entry_words(host_.entry_kind(path))});
}

void Recorder::reading_stopped(const std::string& name, const std::string& path,
                               platform::Failure failure, bool opened) {
  for (const OpenFile& file : open_) report_.files[file.index].stopped = true;
  // The Include line that names the file: the line last read in the file
  // that includes it.
  const std::size_t including = open_.size() - (opened ? 1 : 0);
  std::optional<Origin> at;
  if (including > 0) at = open_[including - 1].line_at().origin();
  const HostName host_name = host_name_of(host_, path);
  std::string message = (at ? "Include " : "") + name + " stops the run: ";
  message += failure == platform::Failure::none
                 ? "reading it would pass the bound of " + std::to_string(kMaxFilesPerRun) +
                       " files in one run"
                 : std::string(platform::failure_text(failure));
  message += host_name.path ? " (on this host " + *host_name.path + ")" : "";
  add_finding(report_, std::move(at), FindingKind::read_stop, std::move(message));
}

}  // namespace tolv::check
