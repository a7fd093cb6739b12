// A listener for the reader's tests and fuzz targets: it prints the warnings
// as tolvctl does, and nothing else.
#pragma once

#include <string>

#include "config/config_reader.h"
#include "config/reader_events.h"

namespace tolv::testing {

class WarningPrinter : public ReaderListener {
 public:
  explicit WarningPrinter(platform::ReadOnlyHost& host) : host_(host) {}
  void warning(const Warning& warning) override { print_warning(host_, warning); }

 private:
  platform::ReadOnlyHost& host_;
};

// Reads one file and its Includes as tolvctl does, printing the warnings.
inline ReadResult read_printing_warnings(platform::ReadOnlyHost& host, ControlRecord& record,
                                         ConversionState& state, const std::string& name) {
  WarningPrinter printer(host);
  return parse_config_file(host, record, state, name, printer, LineFilter::keyword_lines);
}

}  // namespace tolv::testing
