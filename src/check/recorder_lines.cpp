// The lines the reader hands over, looked at for what tolvctl passes over
// without a word: near misses, indented keywords and a byte-order mark.
// Called for every such line, so each path is kept small.
#include "check/findings.h"
#include "check/recorder.h"
#include "config/directory_text.h"
#include "platform/path_syntax.h"

namespace tolv::check {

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
    const Keyword* const hidden = keyword_behind_mark(mark, raw);
    note(FindingKind::byte_order_mark, hidden ? hidden->name : std::string_view(), [&] {
      // A command only where the host is POSIX: Windows users save it again.
      const std::string command_file = emulates_drives_ ? open_.back().host_file : std::string();
      return byte_order_mark_words(mark, hidden, command_file);
    });
  }
}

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
  if (is_blank_first(raw)) return indented_read(raw);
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
  if (is_blank_first(file.line)) return indented_read(file.line);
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
  const std::string_view line = open_.back().line;
  report_.findings.items.push_back(
      Finding{current_origin(), FindingKind::indented_keyword,
              std::string(keyword) +
                  " is indented, so tolvctl passes the line over; start it in the first column",
              keyword, line.size() - skip_blanks(line).size()});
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

}  // namespace tolv::check
