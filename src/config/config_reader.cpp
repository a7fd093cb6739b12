#include "config/config_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "config/address_entries.h"
#include "config/checked_lines.h"
#include "config/directory_setting.h"
#include "config/directory_text.h"
#include "config/keyword_filter.h"
#include "lines/line_reader.h"
#include "platform/path_syntax.h"

namespace tolv {

namespace {

void system_action(KeywordContext& context, std::string_view value) {
  set_text_setting(context.record.system_name, value);
}

void sysop_action(KeywordContext& context, std::string_view value) {
  set_text_setting(context.record.sysop_name, value);
}

// Declared ahead because the table needs its address, while its body needs the complete Reader,
// whose code uses the filter built from the table.
void include_action(KeywordContext& context, std::string_view value);

using Kind = KeywordKind;
// The lookup takes the first row that matches, so a keyword that begins another one would have to
// stand below the longer. Nothing need separate keyword and value: Zone2 matches Zone with the
// value 2.
constexpr Keyword kKeywords[] = {
    {"Zone", Kind::default_zone, zone_action},
    {"System", Kind::system_name, system_action},
    {"Sysop", Kind::sysop_name, sysop_action},
    {"Boss", Kind::boss, boss_action},
    {"Point", Kind::address, add_address_line},
    {"Aka", Kind::address, add_address_line},
    {"Address", Kind::address, add_address_line},
    {"Hold", Kind::hold_path, hold_action},
    {"NetFile", Kind::netfile_path, netfile_action},
    {"NetMail", Kind::netmail_path, netmail_action},
    {"Include", Kind::include, include_action},
    {"PrivateNet", Kind::private_net, private_net_action},
};

static_assert(all_letters(kKeywords), "the prefix filter folds ASCII letters only");

// How many rows of the table have each kind; kKeywordKinds for a kind
// outside KeywordKind.
constexpr std::array<std::size_t, kKeywordKinds + 1> rows_of_each_kind() {
  std::array<std::size_t, kKeywordKinds + 1> rows{};
  for (const Keyword& keyword : kKeywords) {
    ++rows[std::min(static_cast<std::size_t>(keyword.kind), kKeywordKinds)];
  }
  return rows;
}
constexpr bool each_kind_has_its_rows() {
  const auto rows = rows_of_each_kind();
  for (std::size_t kind = 0; kind < kKeywordKinds; ++kind) {
    if (rows[kind] == 0 || (kind < kSettingKinds && rows[kind] != 1)) return false;
  }
  return rows[kKeywordKinds] == 0;
}
static_assert(each_kind_has_its_rows(),
              "each setting (a kind before Boss) is named by one keyword of its own, every other "
              "kind has a keyword, and Include is the last kind");

// The first row that matches the start of a line wins.
constexpr bool none_starts_another() {
  for (const Keyword& a : kKeywords) {
    for (const Keyword& b : kKeywords) {
      if (&a == &b || a.name.size() > b.name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < a.name.size(); ++i) {
        same = same && (a.name[i] | 0x20) == (b.name[i] | 0x20);
      }
      if (same) return false;
    }
  }
  return true;
}
static_assert(none_starts_another(), "no keyword may start another one, ignoring case");
constexpr KeywordFilter<widest_bucket(kKeywords)> kKeywordFilter(kKeywords);

// Almost every line fails this test; the line reader passes over those that
// cannot even start with one of the first letters before it is asked.
inline bool starts_like_a_keyword(const char* text, std::size_t available) {
  return kKeywordFilter.may_start(text, available);
}

// tolvcheck's lines: those tolvctl reads, and the others it looks at.
constexpr CheckedLineFilter<widest_bucket(kKeywords)> kCheckedLines(kKeywords, kKeywordFilter);
static_assert(kKeywordFilter.start_bytes().exact && kCheckedLines.start_bytes().exact,
              "the start-byte tables hold the first bytes of the lines wanted exactly");

}  // namespace

class Reader {
 public:
  // context_ keeps the this pointer and references to the caller's objects, so a Reader must stay
  // where it was built and those objects must outlive it.
  Reader(platform::ReadOnlyHost& host, ControlRecord& record, ConversionState& state,
         ReaderListener& listener, LineFilter filter)
      : host_(host),
        record_(record),
        state_(state),
        listener_(listener),
        filter_(filter),
        context_{host, record, state, this, listener, nullptr} {}

  void read_file(const std::string& name) {
    const bool include = !chain_.empty();
    const std::string path =
        platform::is_absolute_name(name) ? name : state_.config_dir.value_or(std::string()) + name;
    if (chain_.size() >= kMaxOpenFiles) {
      listener_.include_passed_over(name, path, SkipReason::too_deep, platform::Failure::none);
      return;
    }
    // A name that led to a file being read names it still: a loop, told
    // without opening the file again (under Wine each open costs a call to
    // its server and a query of the volume, a millisecond a line).
    for (const OpenFile& open : chain_) {
      for (const std::string& known : open.names) {
        if (known == path) return loop_passed_over(name, path);
      }
    }
    const platform::OpenedInput opened = host_.open_input(path);
    if (!opened.file) {
      if (opened.failure == platform::Failure::not_found) {
        passed_over(include, name, path, SkipReason::not_found, opened.failure);
      } else if (opened.failure == platform::Failure::not_regular) {
        passed_over(include, name, path, SkipReason::not_regular, opened.failure);
      } else {
        // It exists but cannot be read: its settings would go missing from
        // files reported as good.
        stop_ = ReadStop{"Unable to read " + path, opened.failure};
        listener_.reading_stopped(name, path, opened.failure, false);
      }
      return;
    }
    platform::InputFile* const file = opened.file.get();
    for (OpenFile& open : chain_) {
      if (open.file->index() == file->index() && open.file->identity() == file->identity()) {
        if (open.names.size() < kNamesKept) open.names.push_back(path);
        return loop_passed_over(name, path);
      }
    }
    if (include && files_read_ >= kMaxFilesPerRun) {
      stop_ = ReadStop{"Too many files read: Include " + name + " would open more than " +
                           std::to_string(kMaxFilesPerRun) + " files in one run",
                       platform::Failure::none};
      listener_.reading_stopped(name, path, platform::Failure::none, false);
      return;
    }
    ++files_read_;
    listener_.file_opened(name, path, static_cast<int>(chain_.size()));
    chain_.push_back(OpenFile{file, {path}});
    // Lambdas, so that each loop is compiled with its test inline.
    const LinesRead read = filter_ == LineFilter::keyword_lines
                               ? read_lines<false>(*file, kKeywordFilter.start_bytes(),
                                                   [](const char* text, std::size_t available) {
                                                     return starts_like_a_keyword(text, available);
                                                   })
                               : read_lines<true>(*file, kCheckedLines.start_bytes(),
                                                  [](const char* text, std::size_t available) {
                                                    return kCheckedLines.may_want(text, available);
                                                  });
    chain_.pop_back();
    if (read.failed && !stop_) {
      stop_ = ReadStop{"Unable to read " + path, platform::Failure::read_error};
      listener_.reading_stopped(name, path, platform::Failure::read_error, true);
    }
    listener_.file_finished(path, read.lines);
  }

  const ReadResult& stop() const { return stop_; }

 private:
  void loop_passed_over(const std::string& name, const std::string& path) {
    listener_.warning(Warning{WarningKind::include_loop, name});
    passed_over(true, name, path, SkipReason::include_loop, platform::Failure::none);
  }

  void passed_over(bool include, const std::string& name, const std::string& path, SkipReason why,
                   platform::Failure failure) {
    if (include) return listener_.include_passed_over(name, path, why, failure);
    listener_.input_passed_over(name, path, why);
  }

  struct LinesRead {
    std::size_t lines;  // all of the file's, read or passed over
    bool failed;
  };

  // checked: the filter hands out more lines than may start a keyword, so
  // those that cannot are left here, once the listener has seen them, by
  // the same test that keyword_lines applies to the buffer.
  template <bool checked, typename Wanted>
  LinesRead read_lines(platform::InputFile& file, const lines::StartBytes& starts,
                       const Wanted& wanted) {
    lines::LineReader lines(file, starts, wanted, lines::build_line_scan(starts));
    if (!stop_) {
      lines.read(kMaxLineChars, [this](std::string_view line, std::size_t number, bool cut) {
        if (checked && is_blank_first(line)) {
          listener_.indented_line_read(line, number, cut);
          return true;
        }
        listener_.line_read(line, number, cut);
        if (checked && !starts_like_a_keyword(line.data(), line.size())) return true;
        // The line is a C text for the mailer: a NUL ends it. Found by
        // memchr itself, as string_view::find's own tests cost as much again
        // on a short line.
        const void* const found = std::memchr(line.data(), '\0', line.size());
        const std::size_t nul =
            found == nullptr
                ? std::string_view::npos
                : static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
        if (found != nullptr) line = line.substr(0, nul);
        const Keyword* const keyword = find_keyword(line);
        if (keyword == nullptr) return true;
        const std::string_view value = line.substr(keyword->name.size());
        context_.keyword = keyword;
        keyword->apply(context_, value);
        if (stop_) return false;
        listener_.setting_applied(KeywordLine{*keyword, value, nul}, record_, state_);
        return true;
      });
    }
    return LinesRead{lines.line_number(), lines.failed()};
  }

  platform::ReadOnlyHost& host_;
  ControlRecord& record_;
  ConversionState& state_;
  ReaderListener& listener_;
  LineFilter filter_;
  KeywordContext context_;
  // Files being read, outermost first, to tell an Include loop: each with
  // the names found to lead to it, the one it was opened by first.
  struct OpenFile {
    platform::InputFile* file;  // open while it is in the chain
    std::vector<std::string> names;
  };
  static constexpr std::size_t kNamesKept = 4;
  std::vector<OpenFile> chain_;
  // Files read in this run; an Include passed over as a loop is opened only
  // to learn which file it names, and does not count.
  std::size_t files_read_ = 0;
  ReadResult stop_;
};

namespace {

void include_action(KeywordContext& context, std::string_view value) {
  context.reader->read_file(std::string(skip_blanks(value)));
}

}  // namespace

KeywordTable keyword_table() { return KeywordTable{kKeywords, std::size(kKeywords)}; }

const Keyword* find_keyword(std::string_view line) { return kKeywordFilter.find(line); }

void set_text_setting(std::optional<std::string>& setting, std::string_view value) {
  const std::string_view text = skip_blanks(value);
  if (!setting) {
    setting.emplace(text);
    return;
  }
  copy_text_over(*setting, text);
}

ReadResult read_configuration(platform::ReadOnlyHost& host, ControlRecord& record,
                              ConversionState& state, ReaderListener& listener, LineFilter filter) {
  std::optional<std::string> tolvane;
  const ConfigDirChoice why = choose_config_dir(host, state, &tolvane);
  listener.config_dir_chosen(why, tolvane, state.config_dir);
  if (std::optional<std::string> stop = name_not_shown(host, why)) {
    return ReadStop{std::move(*stop), platform::Failure::none};
  }
  // One Reader for both files, so the file limit covers them together. Tolvane.Cfg comes second,
  // and its System line replaces one from Tolvane.Evt.
  Reader reader(host, record, state, listener, filter);
  for (const char* name : kInputFiles) {
    reader.read_file(name);
    if (reader.stop()) break;
  }
  return reader.stop();
}

// Expects state.config_dir to be chosen already; each call starts with a fresh chain and file
// count.
ReadResult parse_config_file(platform::ReadOnlyHost& host, ControlRecord& record,
                             ConversionState& state, const std::string& name,
                             ReaderListener& listener, LineFilter filter) {
  Reader reader(host, record, state, listener, filter);
  reader.read_file(name);
  return reader.stop();
}

}  // namespace tolv
