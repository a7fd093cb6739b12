// What the unit test and the fuzz target of the line scans share: the lines
// a LineReader hands out for the same bytes, with each scan and filter, so
// that the block scans can be held against the plain one, and the lines
// tolvcheck looks at against those it is handed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.h"
#include "check/recorder.h"
#include "check/typo_finder.h"
#include "config/checked_lines.h"
#include "config/config_reader.h"
#include "config/keyword_filter.h"
#include "lines/line_reader.h"

namespace tolv::testing {

// The bytes in reads of at most `chunk` bytes each.
class ChunkedBytes : public platform::InputFile {
 public:
  ChunkedBytes(std::string_view content, std::size_t chunk)
      : content_(content), chunk_(std::max<std::size_t>(chunk, 1)) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, content_.size() - pos_});
    content_.copy(buffer, n, pos_);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  platform::FileIdentity identity() const override { return {}; }

 private:
  std::string_view content_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

struct HandedOut {
  std::string line;
  std::size_t number = 0;
  bool cut = false;
  bool operator==(const HandedOut& other) const {
    return line == other.line && number == other.number && cut == other.cut;
  }
};

enum class ScanFilter {
  every_line,
  first_bytes,    // lines that start with k or K, not followed by x: a prefix test
  first_three,    // lines that start with k or K, then k, K or y, then anything but z
  keyword_lines,  // tolvctl's
  checked_lines,  // tolvcheck's
};
inline constexpr ScanFilter kScanFilters[] = {ScanFilter::every_line, ScanFilter::first_bytes,
                                              ScanFilter::first_three, ScanFilter::keyword_lines,
                                              ScanFilter::checked_lines};

// Lines starting "k" or "K" not followed by "x"; the second byte may lie
// past the line's end, as the keyword filter's may.
inline bool starts_like_k(const char* text, std::size_t available) {
  if (available == 0 || (text[0] | 0x20) != 'k') return false;
  return available < 2 || text[1] != 'x';
}

// Lines starting "k" or "K", then "k", "K" or "y", then no "z"; with fewer
// than four bytes available the first decides, as the keyword filter's
// first decides with fewer than eight.
inline bool starts_like_kk(const char* text, std::size_t available) {
  if (available == 0 || (text[0] | 0x20) != 'k') return false;
  return available < 4 || (((text[1] | 0x20) == 'k' || text[1] == 'y') && text[2] != 'z');
}

// "Not x" and "not z" are no rules the tables can hold: they let every
// such byte through.
inline const lines::StartBytes& start_k() {
  static const lines::StartBytes starts = [] {
    lines::StartRules rules;
    rules.allow('k', lines::ByteSet::every()).allow('K', lines::ByteSet::every());
    return lines::StartBytes::of(rules, 2);
  }();
  return starts;
}
inline const lines::StartBytes& start_kk() {
  static const lines::StartBytes starts = [] {
    lines::StartRules rules;
    const lines::ByteSet seconds = lines::ByteSet::of_letters("ky", 2);
    rules.allow('k', seconds).allow('K', seconds);
    return lines::StartBytes::of(rules, 4);
  }();
  return starts;
}

// The reader's own filters, built as it builds them from the keyword table.
inline const KeywordFilter<8>& keyword_filter() {
  static const KeywordFilter<8> filter(keyword_table());
  return filter;
}
inline const CheckedLineFilter<8>& checked_filter() {
  static const CheckedLineFilter<8> filter(keyword_table(), keyword_filter());
  return filter;
}

// The fast scans this CPU can run, each to be held against the plain one.
inline std::vector<lines::LineScan> fast_scans() {
  std::vector<lines::LineScan> scans{lines::LineScan::blocks};
  if (lines::vector_scan_available()) {
    scans.push_back(lines::LineScan::pairs);
    scans.push_back(lines::LineScan::triples);
  }
  return scans;
}

template <typename Wanted>
std::vector<HandedOut> lines_handed_out(std::string_view content, std::size_t buffer,
                                        std::size_t chunk, lines::LineScan scan,
                                        const lines::StartBytes& starts, const Wanted& wanted,
                                        std::size_t max_chars) {
  ChunkedBytes input(content, chunk);
  lines::LineReader reader(input, starts, wanted, scan, buffer);
  std::vector<HandedOut> lines;
  reader.read(max_chars, [&lines](std::string_view line, std::size_t number, bool cut) {
    lines.push_back(HandedOut{std::string(line), number, cut});
    return true;
  });
  // And the count of all physical lines, as tolvcheck reports it.
  lines.push_back(HandedOut{"(end)", reader.line_number(), false});
  return lines;
}

inline std::vector<HandedOut> lines_handed_out(std::string_view content, std::size_t buffer,
                                               std::size_t chunk, lines::LineScan scan,
                                               ScanFilter filter, std::size_t max_chars) {
  const auto read = [&](const lines::StartBytes& starts, const auto& wanted) {
    return lines_handed_out(content, buffer, chunk, scan, starts, wanted, max_chars);
  };
  switch (filter) {
    case ScanFilter::every_line:
      return read(lines::kEveryStart, lines::every_line);
    case ScanFilter::first_bytes:
      return read(start_k(), starts_like_k);
    case ScanFilter::first_three:
      return read(start_kk(), starts_like_kk);
    case ScanFilter::keyword_lines:
      return read(keyword_filter().start_bytes(), [](const char* text, std::size_t available) {
        return keyword_filter().may_start(text, available);
      });
    case ScanFilter::checked_lines:
      break;
  }
  return read(checked_filter().start_bytes(), [](const char* text, std::size_t available) {
    return checked_filter().may_want(text, available);
  });
}

// Whether tolvcheck does anything with the line, numbered `number`, as the
// reader hands it to the listener: a line that may
// be a keyword's, an indented line, a first line with a byte-order mark,
// or one whose first word is a near miss.
inline bool checked_line_matters(std::string_view line, std::size_t number) {
  static const check::TypoFinder finder(check::keyword_names());
  return find_keyword(line.substr(0, line.find('\0'))) != nullptr ||
         finder.indented_keyword(line).has_value() || finder.near_keyword(line).has_value() ||
         (number == 1 && check::byte_order_mark(line) != check::ByteOrderMark::none);
}

// The first line tolvcheck looks at that the scan does not hand it, or a
// wrong count of lines; empty when there is none.
inline std::string checked_line_missed(std::string_view content, std::size_t buffer,
                                       std::size_t chunk, lines::LineScan scan) {
  const auto every =
      lines_handed_out(content, buffer, chunk, lines::LineScan::plain, ScanFilter::every_line, 254);
  const auto handed =
      lines_handed_out(content, buffer, chunk, scan, ScanFilter::checked_lines, 254);
  if (handed.back().number != every.back().number) return "the count of lines";
  std::size_t at = 0;
  for (std::size_t i = 0; i + 1 < every.size(); ++i) {
    const std::string_view line = every[i].line;
    if (!checked_line_matters(line, every[i].number)) continue;
    while (at + 1 < handed.size() && handed[at].number < every[i].number) ++at;
    if (handed[at].number != every[i].number) {
      return "line " + std::to_string(every[i].number) + ": " + std::string(line);
    }
  }
  return {};
}

}  // namespace tolv::testing
