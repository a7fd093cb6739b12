// What the reader tells while it reads: the files, each line it hands out,
// each setting applied and each Include passed over. tolvctl listens to
// none of it; tolvcheck records it, so that both read one meaning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "config/keyword.h"
#include "platform/platform.h"
#include "state/control_record.h"
#include "state/conversion_state.h"

namespace tolv {

enum class IncludeSkip { not_found, not_regular, include_loop, too_deep };

class ReaderObserver {
 public:
  virtual ~ReaderObserver() = default;

  // depth 0 for Tolvane.Evt and Tolvane.Cfg, 1 for their Includes, and so
  // on; path is the one handed to the host.
  virtual void file_opened(const std::string& /*name*/, const std::string& /*path*/,
                           int /*depth*/) {}
  // lines: the physical lines of the file, read or passed over.
  virtual void file_finished(const std::string& /*path*/, std::size_t /*lines*/) {}
  // A line as read, NULs kept and the line feed removed; number counts the
  // physical lines of the current file from 1; cut: the line was longer
  // than 254 characters and its rest is passed over.
  virtual void line_read(std::string_view /*raw*/, std::size_t /*number*/, bool /*cut*/) {}
  // After the keyword's action ran on the line; value as the action got it.
  virtual void setting_applied(const Keyword& /*keyword*/, std::string_view /*value*/,
                               const ControlRecord& /*record*/, const ConversionState& /*state*/) {}
  virtual void include_passed_over(const std::string& /*name*/, const std::string& /*path*/,
                                   IncludeSkip /*why*/, platform::Failure /*failure*/) {}
};

}  // namespace tolv
