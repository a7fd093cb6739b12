// The observer that records what the reader does into the report, keeping
// a bounded amount of it however large the configuration is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/capture_host.h"
#include "check/report.h"
#include "check/typo_finder.h"
#include "config/reader_observer.h"

namespace tolv::check {

constexpr std::size_t kKeptOverrides = 3;
constexpr std::size_t kKeptFindingsOfAKind = 20;
constexpr std::size_t kKeptSkipped = 100;

// The twelve keywords' names, in table order.
const std::vector<std::string_view>& keyword_names();

// Adds a finding, keeping the first few of each kind and counting them all.
void add_finding(Report& report, std::optional<Origin> at, std::string kind, std::string message);

class Recorder : public ReaderObserver {
 public:
  Recorder(CaptureHost& host, Report& report);

  void file_opened(const std::string& name, const std::string& path, int depth) override;
  void file_finished(const std::string& path, std::size_t lines) override;
  void line_read(std::string_view raw, std::size_t number, bool cut) override;
  void setting_applied(const Keyword& keyword, std::string_view value, const ControlRecord& record,
                       const ConversionState& state) override;
  void include_passed_over(const std::string& name, const std::string& path, IncludeSkip why,
                           platform::Failure failure) override;

  // Takes the console text of the last line; call once reading is over.
  void reading_done();

 private:
  struct OpenFile {
    std::size_t index;  // in report.files
    std::string path;
    std::string_view line;  // valid until the reader reads on
    std::size_t number = 0;
    bool cut = false;
    // A near miss on the line, kept until it is clear that the reader
    // passed the line over: Pointt is a near miss of Point, and also a Point
    // line to the reader.
    std::optional<Finding> near_miss;
  };

  std::optional<Origin> current_origin() const;
  void take_warnings();
  void look_at_line(std::string_view line, OpenFile& file);
  void keep_near_miss(OpenFile& file);
  void update(Setting& setting, std::optional<std::string> value, const Origin& origin);
  void record_directory(std::size_t index, std::string_view value, const Origin& origin);
  Setting& setting(std::string_view name);

  CaptureHost& host_;
  Report& report_;
  TypoFinder typos_;
  std::vector<OpenFile> open_;
  std::string partial_console_line_;
  bool address_warning_ = false;  // on the line being read
  int address_count_ = 0;
  std::int16_t private_net_ = 0;
};

}  // namespace tolv::check
