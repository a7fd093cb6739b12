#include "check/recorder.h"

#include <map>

#include "check/text_report.h"
#include "check/typo_finder.h"
#include "config/config_reader.h"
#include "config/directory_setting.h"
#include "config/directory_text.h"
#include "platform/path_syntax.h"

namespace tolv::check {

namespace {

const char* const kSettingNames[] = {"System",  "Sysop",   "Zone", "PrivateNet",
                                     "NetMail", "NetFile", "Hold"};
const char* const kDirectoryKeywords[] = {"NetMail", "NetFile", "Hold"};

bool starts_as_comment(char c) { return c == ';' || c == '%'; }

// A value such as 2:203/411: a number followed by a colon.
bool is_full_address(std::string_view value) {
  std::string_view text = skip_blanks(value);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < text.size() && is_digit(text[digits])) ++digits;
  return digits > 0 && digits < text.size() && text[digits] == ':';
}

std::string warning_kind(std::string_view line) {
  const std::pair<std::string_view, const char*> kinds[] = {
      {"Illegal zone:", "illegal_zone"},
      {"Directory '", "missing_directory"},
      {"Include loop:", "include_loop"},
      {"Address ", "address_ignored"},
  };
  for (const auto& [start, kind] : kinds) {
    if (line.substr(0, start.size()) == start) return kind;
  }
  return "warning";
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

void add_finding(Report& report, std::optional<Origin> at, std::string kind, std::string message) {
  ++report.findings_count;
  std::size_t same = 0;
  for (const Finding& finding : report.findings) {
    if (finding.kind == kind) ++same;
  }
  if (same >= kKeptFindingsOfAKind) return;
  report.findings.push_back({std::move(at), std::move(kind), std::move(message)});
}

Recorder::Recorder(CaptureHost& host, Report& report)
    : host_(host), report_(report), typos_(keyword_names()) {
  for (const char* name : kSettingNames) report_.settings.push_back(Setting{name, {}, {}, {}, 0});
  for (const char* keyword : kDirectoryKeywords) {
    report_.directories.push_back(Directory{keyword, {}, {}, {}, false});
  }
}

Setting& Recorder::setting(std::string_view name) {
  for (Setting& each : report_.settings) {
    if (each.name == name) return each;
  }
  return report_.settings.front();  // not reached: every name is made above
}

std::optional<Origin> Recorder::current_origin() const {
  if (open_.empty()) return std::nullopt;
  const OpenFile& file = open_.back();
  return Origin{file.path, file.number, std::string(file.line)};
}

void Recorder::take_warnings() {
  if (!host_.has_console_text()) return;
  std::string text = host_.take_console_text();
  text.insert(0, partial_console_line_);
  partial_console_line_.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      partial_console_line_ = text.substr(start);
      break;
    }
    const std::string_view line = std::string_view(text).substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;
    // The second line of a warning is indented; it belongs to the first.
    if (line.substr(0, 2) == "  " && !report_.findings.empty() &&
        report_.findings.back().kind != "warning_continued") {
      Finding& last = report_.findings.back();
      last.message += " " + std::string(skip_blanks(line));
      continue;
    }
    const std::string kind = warning_kind(line);
    if (kind == "address_ignored") address_warning_ = true;
    add_finding(report_, current_origin(), kind, std::string(line));
  }
}

void Recorder::file_opened(const std::string& name, const std::string& path, int depth) {
  take_warnings();
  report_.files.push_back(FileRead{name, path, depth, host_.host_path(path), 0});
  open_.push_back(OpenFile{report_.files.size() - 1, path, {}, 0, false, std::nullopt});
}

void Recorder::file_finished(const std::string&, std::size_t lines) {
  take_warnings();
  if (open_.empty()) return;
  keep_near_miss(open_.back());
  report_.files[open_.back().index].lines = lines;
  open_.pop_back();
}

void Recorder::keep_near_miss(OpenFile& file) {
  if (!file.near_miss) return;
  add_finding(report_, std::move(file.near_miss->at), "near_keyword",
              std::move(file.near_miss->message));
  file.near_miss.reset();
}

// Called for every line, so it only stores the line and looks at its first
// word; what matters on keyword lines is looked at in setting_applied.
void Recorder::line_read(std::string_view raw, std::size_t number, bool cut) {
  if (host_.has_console_text()) take_warnings();
  if (open_.empty()) return;
  OpenFile& file = open_.back();
  keep_near_miss(file);
  file.line = raw;
  file.number = number;
  file.cut = cut;
  address_warning_ = false;
  if (raw.empty() || starts_as_comment(raw[0])) return;
  look_at_line(raw, file);
}

void Recorder::look_at_line(std::string_view line, OpenFile& file) {
  if (line[0] == ' ' || line[0] == '\t') {
    // No keyword line starts with a blank.
    if (const auto keyword = typos_.indented_keyword(line)) {
      add_finding(report_, current_origin(), "indented_keyword",
                  std::string(*keyword) +
                      " is indented, so tolvctl passes the line over; start it in the first "
                      "column");
    }
    return;
  }
  if (const auto keyword = typos_.near_keyword(line)) {
    std::size_t word = 0;
    while (word < line.size() && platform::is_ascii_letter(line[word])) ++word;
    file.near_miss = Finding{current_origin(), "near_keyword",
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

void Recorder::record_directory(std::size_t index, std::string_view value, const Origin& origin) {
  Directory& directory = report_.directories[index];
  directory.origin = origin;
  directory.normalised.reset();
  directory.host_path.reset();
  directory.exists = false;
  const std::string_view text = skip_blanks(value);
  if (text.empty()) return;
  std::string name(text);
  trim_strip_separator_and_title_case(name, host_.ansi_code_page().lead_bytes);
  directory.exists = names_existing_directory(host_, name);
  directory.host_path = host_.host_path(name);
  directory.normalised = std::move(name);
}

void Recorder::setting_applied(const Keyword& keyword, std::string_view value,
                               const ControlRecord& record, const ConversionState& state) {
  take_warnings();
  const std::optional<Origin> at = current_origin();
  if (!at) return;
  const Origin& origin = *at;
  const std::string_view name = keyword.name;
  OpenFile& file = open_.back();
  file.near_miss.reset();
  if (file.cut) {
    add_finding(report_, at, "long_line",
                "the line is longer than " + std::to_string(kMaxLineChars) +
                    " characters; tolvctl reads the first " + std::to_string(kMaxLineChars) +
                    " and passes the rest over");
  }
  // The value runs to the end of the line as the reader took it, which a
  // NUL ends before the end of the line as read.
  const auto taken = static_cast<std::size_t>(value.data() + value.size() - file.line.data());
  if (taken < file.line.size()) {
    add_finding(report_, at, "nul_in_line",
                "a NUL byte at column " + std::to_string(taken + 1) +
                    " ends the line for tolvctl; the rest is passed over");
  }
  if (!value.empty() && platform::is_ascii_letter(value[0])) {
    std::size_t word = 0;
    while (word < value.size() && platform::is_ascii_letter(value[word])) ++word;
    add_finding(report_, at, "glued_keyword",
                std::string(name) + std::string(value.substr(0, word)) +
                    " is read as the keyword " + std::string(name) + " with the value '" +
                    std::string(value) + "'; put a blank after " + std::string(name));
  }
  if (name == "System") {
    update(setting(name), record.system_name, origin);
  } else if (name == "Sysop") {
    update(setting(name), record.sysop_name, origin);
  } else if (name == "Zone") {
    update(setting(name), std::to_string(state.default_zone), origin);
  } else if (name == "PrivateNet" || name == "Boss") {
    if (name == "Boss" && is_full_address(value)) {
      add_finding(report_, at, "boss_full_address",
                  "Boss " + std::string(skip_blanks(value)) +
                      " is a full address: tolvctl takes the number before the colon, " +
                      std::to_string(state.private_net) +
                      ", as the private net; write the boss as net/node");
    }
    if (name == "PrivateNet" || state.private_net != private_net_) {
      update(setting("PrivateNet"), std::to_string(state.private_net), origin);
    }
  } else if (name == "Address" || name == "Aka" || name == "Point") {
    if (state.address_count > address_count_) {
      const auto slot = static_cast<std::size_t>(state.address_count - 1);
      report_.addresses.push_back(AddressSlot{slot, record.addresses[slot], origin});
      if (slot == 0) report_.main.origin = origin;
    } else if (!address_warning_) {
      add_finding(report_, at, "address_rejected",
                  std::string(name) + " " + std::string(skip_blanks(value)) +
                      " is neither zone:net/node nor net/node; tolvctl passes the line over");
    }
  } else {
    const struct {
      const char* keyword;
      const std::optional<std::string>* value;
    } directories[] = {{"NetMail", &record.netmail_path},
                       {"NetFile", &record.netfile_path},
                       {"Hold", &record.hold_path}};
    for (std::size_t i = 0; i < std::size(directories); ++i) {
      if (name != directories[i].keyword) continue;
      update(setting(name), *directories[i].value, origin);
      record_directory(i, value, origin);
    }
  }
  address_count_ = state.address_count;
  private_net_ = state.private_net;
}

void Recorder::include_passed_over(const std::string& name, const std::string& path,
                                   IncludeSkip why, platform::Failure) {
  take_warnings();
  const SkipReason reason = why == IncludeSkip::not_found      ? SkipReason::not_found
                            : why == IncludeSkip::not_regular  ? SkipReason::not_regular
                            : why == IncludeSkip::include_loop ? SkipReason::include_loop
                                                               : SkipReason::too_deep;
  FileSkipped skipped{current_origin(), name, path, reason, host_.host_path(path)};
  ++report_.skipped_count;
  // tolvctl's own warning tells of a loop already.
  if (reason != SkipReason::include_loop) {
    std::string message =
        "Include " + name + " passed over: " + std::string(skip_reason_words(reason));
    if (reason == SkipReason::not_found) {
      message +=
          skipped.host_path ? " (tried " + *skipped.host_path + ")" : " (its drive is not mapped)";
    }
    add_finding(report_, skipped.include, "include_passed_over", std::move(message));
  }
  if (report_.skipped.size() < kKeptSkipped) report_.skipped.push_back(std::move(skipped));
}

void Recorder::reading_done() { take_warnings(); }

}  // namespace tolv::check
