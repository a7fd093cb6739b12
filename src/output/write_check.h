// Whether a run stops after reading, before either output file is written.
#pragma once

#include <optional>
#include <string_view>

#include "state/control_values.h"
#include "state/conversion_state.h"

namespace tolv {

// The stop message for a finished record: an incomplete setup, or a
// directory text too long for MAIL.SYS; nullopt when both files can be
// written.
std::optional<std::string_view> stop_before_writing(const ControlRecord& record,
                                                    const ConversionState& state);

}  // namespace tolv
