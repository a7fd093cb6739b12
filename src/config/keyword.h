// A row of the keyword table: the keyword and the action its lines take.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "state/control_record.h"
#include "state/conversion_state.h"

namespace tolv {

class Reader;  // the reading in progress, for Include

// What a keyword's action works on.
struct KeywordContext {
  platform::Host& host;
  ControlRecord& record;
  ConversionState& state;
  Reader* reader;  // the reading that Include goes on with
};

struct Keyword {
  std::string_view name;
  // Called with the value text: the rest of the line after the keyword.
  void (*apply)(KeywordContext& context, std::string_view value);
};

}  // namespace tolv
