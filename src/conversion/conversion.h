// The conversion up to the decision to write, the one sequence both
// programs run: tolvctl then writes, tolvcheck reports.
#pragma once

#include <optional>
#include <string_view>

#include "config/config_reader.h"
#include "config/reader_events.h"
#include "platform/platform.h"
#include "state/control_values.h"
#include "state/conversion_state.h"

namespace tolv {

class ConversionListener : public ReaderListener {
 public:
  // The record is finished and the reading went to its end; the decision
  // comes next. tolvctl prints its summary here.
  virtual void record_finished(const ControlRecord& /*record*/) {}
};

struct Conversion {
  ControlRecord record;
  ConversionState state;
  // The main address as the lines left it, before a point's conversion.
  NodeAddress main_as_written;
  // The reading stopped the run; the record is finished all the same.
  ReadResult read_stop;
  // Why the run stops before writing, when the reading went to its end.
  std::optional<std::string_view> write_stop;
};

Conversion convert_configuration(platform::ReadOnlyHost& host, ConversionListener& listener,
                                 LineFilter filter);

}  // namespace tolv
