#include "config/config_directory.h"

#include "config/directory_text.h"

namespace tolv {

ConfigDirChoice choose_config_dir(platform::ReadOnlyHost& host, ConversionState& state,
                                  std::optional<std::string>* tolvane) {
  std::optional<std::string> value = host.environment("TOLVANE");
  ConfigDirChoice why = ConfigDirChoice::tolvane_unset;
  if (value) {
    if (host.entry_exists(kConfigFile)) {
      why = ConfigDirChoice::config_in_current_directory;
    } else {
      why = ConfigDirChoice::tolvane;
      state.config_dir = *value;
      add_trailing_separator(*state.config_dir);
    }
  }
  if (tolvane) *tolvane = std::move(value);
  return why;
}

}  // namespace tolv
