#include "check/recorder.h"

#include "check/text_report.h"
#include "check/typo_finder.h"
#include "config/config_reader.h"
#include "config/directory_text.h"
#include "platform/path_syntax.h"

namespace tolv::check {

namespace {

bool starts_as_comment(char c) { return c == ';' || c == '%'; }

// A value such as 2:203/411: a number followed by a colon.
bool is_full_address(std::string_view value) {
  std::string_view text = skip_blanks(value);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < text.size() && is_digit(text[digits])) ++digits;
  return digits > 0 && digits < text.size() && text[digits] == ':';
}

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

void add_finding(Report& report, std::optional<Origin> at, FindingKind kind, std::string message) {
  ++report.findings_count;
  std::size_t same = 0;
  for (const Finding& finding : report.findings) {
    if (finding.kind == kind) ++same;
  }
  if (same >= kKeptFindingsOfAKind) return;
  report.findings.push_back({std::move(at), kind, std::move(message)});
}

Recorder::Recorder(platform::ReadOnlyHost& host, Report& report)
    : host_(host), report_(report), typos_(keyword_names()) {
  // The settings in the order of their kinds, then the directories among them.
  report_.settings.resize(kSettingKinds);
  for (const Keyword& keyword : keyword_table()) {
    const auto kind = static_cast<std::size_t>(keyword.kind);
    if (kind < kSettingKinds) report_.settings[kind].name = std::string(keyword.name);
  }
  for (std::size_t kind = 0; kind < kSettingKinds; ++kind) {
    if (is_directory_kind(static_cast<KeywordKind>(kind))) {
      report_.directories.push_back(Directory{report_.settings[kind].name, {}, {}, {}, false});
    }
  }
}

Setting& Recorder::setting(KeywordKind kind) {
  return report_.settings[static_cast<std::size_t>(kind)];
}

std::optional<Origin> Recorder::current_origin() const {
  if (open_.empty()) return std::nullopt;
  const OpenFile& file = open_.back();
  return Origin{file.path, file.number, std::string(file.line)};
}

void Recorder::config_dir_chosen(ConfigDirChoice why, const std::optional<std::string>& tolvane,
                                 const std::optional<std::string>& prefix) {
  ConfigDirectory& directory = report_.directory;
  directory.tolvane = tolvane;
  directory.prefix = prefix;
  // With TOLVANE unset nothing is looked for: whether Tolvane.Cfg is here
  // shows once it is read.
  directory.chosen_by = why == ConfigDirChoice::tolvane ? DirectoryChoice::tolvane
                        : why == ConfigDirChoice::config_in_current_directory
                            ? DirectoryChoice::current_directory
                            : DirectoryChoice::none;
  directory.host_path = host_.host_path(prefix.value_or("."));
}

void Recorder::file_opened(const std::string& name, const std::string& path, int depth) {
  if (depth == 0 && name == "Tolvane.Cfg" && !report_.directory.prefix) {
    report_.directory.chosen_by = DirectoryChoice::current_directory;
  }
  report_.files.push_back(FileRead{name, path, depth, host_.host_path(path), 0});
  open_.push_back(OpenFile{report_.files.size() - 1, path, {}, 0, false, std::nullopt});
}

void Recorder::file_finished(const std::string&, std::size_t lines) {
  if (open_.empty()) return;
  keep_near_miss(open_.back());
  report_.files[open_.back().index].lines = lines;
  open_.pop_back();
}

void Recorder::keep_near_miss(OpenFile& file) {
  if (!file.near_miss) return;
  add_finding(report_, std::move(file.near_miss->at), FindingKind::near_keyword,
              std::move(file.near_miss->message));
  file.near_miss.reset();
}

// Called for every line, so it only stores the line and looks at its first
// word; what matters on keyword lines is looked at in setting_applied.
void Recorder::line_read(std::string_view raw, std::size_t number, bool cut) {
  if (open_.empty()) return;
  OpenFile& file = open_.back();
  keep_near_miss(file);
  file.line = raw;
  file.number = number;
  file.cut = cut;
  address_outcome_.reset();
  tested_directory_.reset();
  if (raw.empty() || starts_as_comment(raw[0])) return;
  look_at_line(raw, file);
}

void Recorder::look_at_line(std::string_view line, OpenFile& file) {
  if (line[0] == ' ' || line[0] == '\t') {
    // No keyword line starts with a blank.
    if (const auto keyword = typos_.indented_keyword(line)) {
      add_finding(report_, current_origin(), FindingKind::indented_keyword,
                  std::string(*keyword) +
                      " is indented, so tolvctl passes the line over; start it in the first "
                      "column");
    }
    return;
  }
  if (const auto keyword = typos_.near_keyword(line)) {
    std::size_t word = 0;
    while (word < line.size() && platform::is_ascii_letter(line[word])) ++word;
    file.near_miss = Finding{current_origin(), FindingKind::near_keyword,
                             std::string(line.substr(0, word)) +
                                 " is not a keyword; did you mean " + std::string(*keyword) + "?"};
  }
}

void Recorder::update(Setting& entry, std::optional<std::string> value, const Origin& origin) {
  if (entry.origin) {
    entry.overridden.insert(entry.overridden.begin(), Overridden{*entry.origin, entry.value});
    if (entry.overridden.size() > kKeptOverrides) entry.overridden.pop_back();
    ++entry.overridden_count;
  }
  entry.value = std::move(value);
  entry.origin = origin;
}

void Recorder::record_directory(const Keyword& keyword, const Origin& origin) {
  Directory& directory = report_.directories[directory_index(keyword.kind)];
  directory.origin = origin;
  directory.exists = tested_exists_ && tested_directory_.has_value();
  directory.host_path.reset();
  if (tested_directory_) directory.host_path = host_.host_path(*tested_directory_);
  directory.normalised = std::move(tested_directory_);
  tested_directory_.reset();
}

void Recorder::warning(const Warning& warning) {
  WarningWords words = warning_words(warning);
  std::string message = std::move(words.first);
  if (!words.second.empty()) message += " " + std::string(words.second);
  add_finding(report_, current_origin(), finding_kind(warning.kind), std::move(message));
}

void Recorder::address_line(const AddressLine& line) {
  address_outcome_ = line.outcome;
  address_text_ = line.text;
  const std::optional<Origin> at = current_origin();
  if (line.outcome != AddressOutcome::stored || !at) return;
  report_.addresses.push_back(AddressSlot{line.slot, line.address, *at});
  if (line.slot == 0) report_.main.origin = at;
}

void Recorder::private_net_set(const Keyword&, std::int16_t net) {
  if (const std::optional<Origin> at = current_origin()) {
    update(setting(KeywordKind::private_net), std::to_string(net), *at);
  }
}

void Recorder::directory_tested(const DirectoryTest& test) {
  tested_directory_ = std::string(test.normalised);
  tested_exists_ = test.exists;
}

void Recorder::setting_applied(const Keyword& keyword, std::string_view value,
                               const ControlRecord& record, const ConversionState& state) {
  const std::optional<Origin> at = current_origin();
  if (!at) return;
  const Origin& origin = *at;
  const std::string_view name = keyword.name;
  OpenFile& file = open_.back();
  file.near_miss.reset();
  if (file.cut) {
    add_finding(report_, at, FindingKind::long_line,
                "the line is longer than " + std::to_string(kMaxLineChars) +
                    " characters; tolvctl reads the first " + std::to_string(kMaxLineChars) +
                    " and passes the rest over");
  }
  // The value runs to the end of the line as the reader took it, which a
  // NUL ends before the end of the line as read.
  const auto taken = static_cast<std::size_t>(value.data() + value.size() - file.line.data());
  if (taken < file.line.size()) {
    add_finding(report_, at, FindingKind::nul_in_line,
                "a NUL byte at column " + std::to_string(taken + 1) +
                    " ends the line for tolvctl; the rest is passed over");
  }
  if (!value.empty() && platform::is_ascii_letter(value[0])) {
    std::size_t word = 0;
    while (word < value.size() && platform::is_ascii_letter(value[word])) ++word;
    add_finding(report_, at, FindingKind::glued_keyword,
                std::string(name) + std::string(value.substr(0, word)) +
                    " is read as the keyword " + std::string(name) + " with the value '" +
                    std::string(value) + "'; put a blank after " + std::string(name));
  }
  switch (keyword.kind) {
    case KeywordKind::system_name:
      update(setting(keyword.kind), record.system_name, origin);
      break;
    case KeywordKind::sysop_name:
      update(setting(keyword.kind), record.sysop_name, origin);
      break;
    case KeywordKind::default_zone:
      update(setting(keyword.kind), std::to_string(state.default_zone), origin);
      break;
    case KeywordKind::boss:
      if (is_full_address(value)) {
        add_finding(report_, at, FindingKind::boss_full_address,
                    std::string(name) + " " + std::string(skip_blanks(value)) +
                        " is a full address: tolvctl takes the number before the colon, " +
                        std::to_string(state.private_net) +
                        ", as the private net; write the boss as net/node");
      }
      break;
    case KeywordKind::address:
      if (address_outcome_ == AddressOutcome::rejected) {
        add_finding(report_, at, FindingKind::address_rejected,
                    std::string(name) + " " + std::string(address_text_) +
                        " is neither zone:net/node nor net/node; tolvctl passes the line over");
      }
      break;
    case KeywordKind::netmail_path:
      update(setting(keyword.kind), record.netmail_path, origin);
      record_directory(keyword, origin);
      break;
    case KeywordKind::netfile_path:
      update(setting(keyword.kind), record.netfile_path, origin);
      record_directory(keyword, origin);
      break;
    case KeywordKind::hold_path:
      update(setting(keyword.kind), record.hold_path, origin);
      record_directory(keyword, origin);
      break;
    case KeywordKind::private_net:
    case KeywordKind::include:
      break;
  }
  address_outcome_.reset();
}

void Recorder::include_passed_over(const std::string& name, const std::string& path,
                                   SkipReason reason, platform::Failure) {
  FileSkipped skipped{current_origin(), name, path, reason, host_.host_path(path)};
  ++report_.skipped_count;
  // tolvctl's own warning tells of a loop already.
  if (reason != SkipReason::include_loop) {
    std::string message = "Include " + name + " passed over: " + report_words(reason);
    if (reason == SkipReason::not_found) {
      message +=
          skipped.host_path ? " (tried " + *skipped.host_path + ")" : " (its drive is not mapped)";
    }
    add_finding(report_, skipped.include, FindingKind::include_passed_over, std::move(message));
  }
  if (report_.skipped.size() < kKeptSkipped) report_.skipped.push_back(std::move(skipped));
}

}  // namespace tolv::check
