// The listener that records what the reader tells into the report, keeping
// a bounded amount of it however large the configuration is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.h"
#include "check/report.h"
#include "check/typo_finder.h"
#include "check/word_answers.h"
#include "config/config_reader.h"
#include "conversion/conversion.h"
#include "platform/report_queries.h"

namespace tolv::check {

constexpr std::size_t kKeptSkipped = 100;
constexpr std::size_t kKeptOverrides = 3;

// The keywords' names, in table order.
const std::vector<std::string_view>& keyword_names();

// The lines that set one setting, kept the way a large configuration can
// afford: the latest few in a ring whose texts are overwritten in place, so
// that a setting repeated a million times costs no allocation a line. The
// report's Setting is made from it once the reading is over.
class SettingHistory {
 public:
  // `file` indexes the files read.
  void record(std::size_t file, std::size_t number, std::string_view text,
              std::optional<std::string_view> value) {
    Line& line = ring_[count_ % ring_.size()];
    line.file = file;
    line.number = number;
    copy_text_over(line.text, text);
    line.has_value = value.has_value();
    if (value) copy_text_over(line.value, *value);
    ++count_;
  }

  // The setting's value, the line that decided it and the latest lines it
  // overrode; `origin_of` makes an Origin of a file index, a line number
  // and the line's text.
  template <typename OriginOf>
  void fill(Setting& setting, const OriginOf& origin_of) const {
    if (count_ == 0) return;
    const Line& last = at(0);
    setting.value = last.value_kept();
    setting.origin = origin_of(last.file, last.number, last.text);
    for (std::size_t back = 1; back < count_ && back <= kKeptOverrides; ++back) {
      const Line& earlier = at(back);
      setting.overridden.items.push_back(
          Overridden{origin_of(earlier.file, earlier.number, earlier.text), earlier.value_kept()});
    }
    setting.overridden.count = count_ - 1;
  }

 private:
  struct Line {
    std::size_t file = 0;
    std::size_t number = 0;
    std::string text;
    bool has_value = false;
    std::string value;

    std::optional<std::string> value_kept() const {
      if (!has_value) return std::nullopt;
      return value;
    }
  };
  // The line `back` places before the latest.
  const Line& at(std::size_t back) const { return ring_[(count_ - 1 - back) % ring_.size()]; }

  std::array<Line, kKeptOverrides + 1> ring_;
  std::size_t count_ = 0;
};

class Recorder : public ConversionListener {
 public:
  Recorder(platform::CheckHost& host, Report& report);

  void config_dir_chosen(ConfigDirChoice why, const std::optional<std::string>& tolvane,
                         const std::optional<std::string>& prefix) override;
  void file_opened(const std::string& name, const std::string& path, int depth) override;
  void file_finished(const std::string& path, std::size_t lines) override;
  void line_read(std::string_view raw, std::size_t number, bool cut) override;
  void indented_line_read(std::string_view raw, std::size_t number, bool cut) override;
  void warning(const Warning& warning) override;
  void address_line(const AddressLine& line) override;
  void boss_line(const BossLine& line) override { boss_holds_zone_ = line.holds_zone; }
  void private_net_set(const Keyword& keyword, std::int16_t net) override;
  void directory_tested(const DirectoryTest& test) override;
  void setting_applied(const KeywordLine& line, const ControlRecord& record,
                       const ConversionState& state) override;
  void include_passed_over(const std::string& name, const std::string& path, SkipReason why,
                           platform::Failure failure) override;
  void input_passed_over(const std::string& name, const std::string& path, SkipReason why) override;
  void reading_stopped(const std::string& name, const std::string& path, platform::Failure failure,
                       bool opened) override;

  // Puts the settings' lines into the report; call once the reading is over.
  void reading_done();

  // Tolvane.Evt and Tolvane.Cfg where they were not read, and why.
  const std::vector<FileSkipped>& inputs_passed_over() const { return inputs_passed_over_; }

 private:
  struct NearMiss {
    std::size_t number = 0;
    std::size_t word = 0;      // the length of the misspelt word
    std::string_view keyword;  // a name of the keyword table
  };
  struct OpenFile {
    std::size_t index;  // in report.files
    std::string path;
    std::string host_file;  // as an editor opens it
    std::string_view line;  // valid until the reader reads on
    std::size_t number = 0;
    bool cut = false;
    // A near miss on the line, kept until it is clear that the reader
    // passed the line over: Pointt is a near miss of Point, and also a Point
    // line to the reader.
    std::optional<NearMiss> near_miss;
    // Its line, copied into room that is kept from line to line.
    std::string near_miss_line;

    LineAt line_at() const { return LineAt{path, host_file, number, line, cut}; }
  };

  std::optional<Origin> current_origin() const;
  OpenFile* store_line(std::string_view raw, std::size_t number, bool cut);
  // A finding on the line being read, when it is kept: only then are its
  // origin and its words made. `keyword`: the one the line was meant for.
  template <typename Words>
  bool note(FindingKind kind, std::string_view keyword, const Words& words) {
    const auto here = [this] { return current_origin(); };
    return add_finding_made(report_, kind, here, words, keyword);
  }
  template <typename Words>
  bool note(FindingKind kind, const Words& words) {
    return note(kind, std::string_view(), words);
  }
  // One about `value`, a view of the keyword line being read.
  template <typename Words>
  void note_on_value(FindingKind kind, std::string_view keyword, std::string_view value,
                     const Words& words) {
    if (note(kind, keyword, words)) report_.findings.items.back().points_at = value_at(value);
  }
  // One that the action of the keyword line being read made, when it is
  // kept: it points at the value, which setting_applied tells.
  void await_value(bool kept) {
    if (kept && awaiting_value_ == kNoFinding) awaiting_value_ = report_.findings.items.size() - 1;
  }
  void point_at_value(const KeywordLine& line);
  std::size_t value_at(std::string_view value) const;
  // Out of line, so that the every-line path saves few registers.
  // The paths of line_read, for the line stored in `file`: after a line
  // that is a near miss; a line that starts with a blank or a tab; any
  // other, which may be a keyword line, or a near miss.
  [[gnu::noinline]] void after_near_miss(OpenFile& file);
  [[gnu::noinline]] void indented_read(std::string_view raw);
  // An indented line whose answer is not kept, or not found at once.
  [[gnu::noinline]] void indented_asked(std::string_view raw);
  [[gnu::noinline]] void first_column_read(OpenFile& file, std::string_view raw);
  [[gnu::noinline]] void note_byte_order_mark(std::string_view raw);
  // Adds the finding, which has been counted.
  [[gnu::noinline]] void note_indented(std::string_view keyword);
  // A line whose first word is a near miss of `keyword`, which the reader
  // passes over.
  [[gnu::noinline]] void note_near_miss(std::string_view line, std::string_view keyword,
                                        OpenFile& file);
  void keep_near_miss(OpenFile& file);
  void update(KeywordKind kind, std::optional<std::string_view> value);
  void update(KeywordKind kind, const std::optional<std::string>& value) {
    update(kind, value ? std::optional<std::string_view>(*value) : std::nullopt);
  }
  // A number as std::to_string writes it, without making a string.
  void update(KeywordKind kind, std::int16_t number);
  void record_directory(const Keyword& keyword, std::string_view value);

  platform::CheckHost& host_;
  Report& report_;
  TypoFinder typos_;
  WordAnswers answers_{typos_};
  IndentAnswers indents_{typos_};
  // The latest line that is a near miss, and of which keyword: such a line
  // tends to come many times over, and comparing it costs less than even
  // the answers' lookup. No keyword before the first.
  std::string near_miss_line_;
  std::string_view near_miss_keyword_;
  std::vector<OpenFile> open_;
  // The first finding that await_value holds, by its place in the report.
  static constexpr std::size_t kNoFinding = static_cast<std::size_t>(-1);
  std::size_t awaiting_value_ = kNoFinding;
  // What the action of the line being read told, for setting_applied.
  std::optional<AddressOutcome> address_outcome_;
  bool boss_holds_zone_ = false;
  std::string tested_directory_;
  bool tested_ = false;  // the line being read tested a directory
  bool tested_exists_ = false;
  platform::Failure tested_doubt_ = platform::Failure::none;
  std::vector<SettingHistory> history_;  // by setting kind
  // A leading separator means the current drive's root on this host.
  bool emulates_drives_;
  std::vector<FileSkipped> inputs_passed_over_;
};

}  // namespace tolv::check
