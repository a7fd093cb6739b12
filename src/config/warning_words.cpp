// The words of tolvctl's warnings, in a file of their own: both programs
// take them from here, and a test links other words in their place.
#include "config/reader_events.h"

namespace tolv {

WarningWords warning_words(const Warning& warning) {
  const std::string text(warning.text);
  switch (warning.kind) {
    case WarningKind::illegal_zone:
      return {"Illegal zone: " + text, {}};
    case WarningKind::missing_directory:
      return {"Directory '" + text + "' does not exist!",
              "Tolvane may fail to execute properly because of this!"};
    case WarningKind::include_loop:
      return {"Include loop: " + text + " is already being read", {}};
    case WarningKind::address_ignored:
      return {"Address " + text + " ignored: there is room for 15 addresses only", {}};
  }
  return {text, {}};
}

}  // namespace tolv
