#include "check/recorder.h"

#include "check/byte_order_mark.h"
#include "check/findings.h"
#include "check/host_words.h"
#include "check/line_findings.h"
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

Recorder::Recorder(platform::ReadOnlyHost& host, Report& report)
    : host_(host),
      report_(report),
      typos_(keyword_names()),
      emulates_drives_(host.current_drive().has_value()) {
  // The settings in the order of their kinds, then the directories among them.
  report_.settings.resize(kSettingKinds);
  for (const Keyword& keyword : keyword_table()) {
    const auto kind = static_cast<std::size_t>(keyword.kind);
    if (kind < kSettingKinds) report_.settings[kind].name = std::string(keyword.name);
  }
  for (std::size_t kind = 0; kind < kSettingKinds; ++kind) {
    if (is_directory_kind(static_cast<KeywordKind>(kind))) {
      report_.directories.push_back(Directory{report_.settings[kind].name, {}, {}, {}, {}, false});
    }
  }
}

Setting& Recorder::setting(KeywordKind kind) {
  return report_.settings[static_cast<std::size_t>(kind)];
}

std::optional<Origin> Recorder::current_origin() const {
  if (open_.empty()) return std::nullopt;
  const OpenFile& file = open_.back();
  return Origin{file.path, file.number, std::string(file.line), file.host_file};
}

void Recorder::keep_near_miss(OpenFile& file) {
  if (!file.near_miss) return;
  if (count_finding(report_, FindingKind::near_keyword) && file.near_miss->finding) {
    report_.findings.push_back(std::move(*file.near_miss->finding));
  }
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
  if (number == 1) {
    if (const ByteOrderMark mark = byte_order_mark(raw); mark != ByteOrderMark::none) {
      add_finding(report_, current_origin(), FindingKind::byte_order_mark,
                  byte_order_mark_words(mark, raw));
    }
  }
  if (raw.empty() || starts_as_comment(raw[0])) return;
  look_at_line(raw, file);
}

void Recorder::look_at_line(std::string_view line, OpenFile& file) {
  if (line[0] == ' ' || line[0] == '\t') {
    // No keyword line starts with a blank.
    if (const auto keyword = typos_.indented_keyword(line)) {
      add_finding_made(report_, FindingKind::indented_keyword, [&] {
        return Finding{current_origin(), FindingKind::indented_keyword,
                       std::string(*keyword) +
                           " is indented, so tolvctl passes the line over; start it in the "
                           "first column",
                       *keyword};
      });
    }
    return;
  }
  if (const auto keyword = typos_.near_keyword(line)) {
    std::size_t word = 0;
    while (word < line.size() && platform::is_ascii_letter(line[word])) ++word;
    // Its words are made only while findings of its kind are still kept.
    NearMiss& miss = file.near_miss.emplace();
    if (report_.findings_of_kind[static_cast<std::size_t>(FindingKind::near_keyword)] <
        kKeptFindingsOfAKind) {
      miss.finding = Finding{current_origin(), FindingKind::near_keyword,
                             std::string(line.substr(0, word)) +
                                 " is not a keyword; did you mean " + std::string(*keyword) + "?",
                             *keyword};
    }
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

// Only the last line of a keyword decides, so its host path is asked for
// once the reading is over (host_paths_done).
void Recorder::record_directory(const Keyword& keyword, const Origin& origin,
                                std::string_view value) {
  Directory& directory = report_.directories[directory_index(keyword.kind)];
  directory.origin = origin;
  directory.exists = tested_exists_ && tested_directory_.has_value();
  if (tested_directory_ && emulates_drives_ && !value.empty() && platform::is_separator(value[0]) &&
      !platform::is_network_name(value)) {
    add_finding_made(report_, FindingKind::leading_separator, [&] {
      const std::optional<std::string> shown = host_.host_path(*tested_directory_);
      return Finding{origin,
                     FindingKind::leading_separator,
                     leading_separator_words(host_, keyword.name, value, directory.exists, shown)
                         .value_or(std::string()),
                     {}};
    });
  }
  directory.normalised = std::move(tested_directory_);
  tested_directory_.reset();
}

void Recorder::warning(const Warning& warning) {
  const FindingKind kind = finding_kind(warning.kind);
  add_finding_made(report_, kind, [&] {
    WarningWords words = warning_words(warning);
    std::string message = std::move(words.first);
    if (!words.second.empty()) message += " " + std::string(words.second);
    return Finding{current_origin(), kind, std::move(message), {}};
  });
}

void Recorder::address_line(const AddressLine& line) {
  address_outcome_ = line.outcome;
  address_text_ = line.text;
  if (line.outcome != AddressOutcome::stored) return;
  const std::optional<Origin> at = current_origin();
  if (!at) return;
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
  note_keyword_line(report_, *at, keyword, value, file.line, file.cut);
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
        add_finding_made(report_, FindingKind::boss_full_address, [&] {
          return Finding{at,
                         FindingKind::boss_full_address,
                         std::string(name) + " " + std::string(skip_blanks(value)) +
                             " is a full address: tolvctl takes the number before the colon, " +
                             std::to_string(state.private_net) +
                             ", as the private net; write the boss as net/node",
                         {}};
        });
      }
      break;
    case KeywordKind::address:
      if (address_outcome_ == AddressOutcome::rejected) {
        add_finding_made(report_, FindingKind::address_rejected, [&] {
          return Finding{at,
                         FindingKind::address_rejected,
                         std::string(name) + " " + std::string(address_text_) +
                             " is neither zone:net/node nor net/node; tolvctl passes the line over",
                         {}};
        });
      }
      break;
    case KeywordKind::netmail_path:
      update(setting(keyword.kind), record.netmail_path, origin);
      record_directory(keyword, origin, skip_blanks(value));
      break;
    case KeywordKind::netfile_path:
      update(setting(keyword.kind), record.netfile_path, origin);
      record_directory(keyword, origin, skip_blanks(value));
      break;
    case KeywordKind::hold_path:
      update(setting(keyword.kind), record.hold_path, origin);
      record_directory(keyword, origin, skip_blanks(value));
      break;
    case KeywordKind::private_net:
    case KeywordKind::include:
      break;
  }
  address_outcome_.reset();
}

}  // namespace tolv::check
