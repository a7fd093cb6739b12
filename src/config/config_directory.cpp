/*
 * Chooses between the current directory and the one that TOLVANE names, and words the message for
 * a name that the code page cannot show. The choice returned by choose_config_dir is what
 * name_not_shown takes as why.
 */
#include "config/config_directory.h"

#include "config/directory_text.h"

namespace tolv {

ConfigDirChoice choose_config_dir(platform::ReadOnlyHost& host, ConversionState& state,
                                  std::optional<std::string>* tolvane) {
  std::optional<std::string> value = host.environment("TOLVANE");
  ConfigDirChoice why = ConfigDirChoice::tolvane_unset;
  if (value) {
    // state.config_dir stays as it was in this case, although TOLVANE is set.
    if (host.entry_exists(kConfigFile)) {
      why = ConfigDirChoice::config_in_current_directory;
    } else {
      why = ConfigDirChoice::tolvane;
      state.config_dir = *value;
      add_trailing_separator(*state.config_dir, host.ansi_code_page().lead_bytes);
    }
  }
  // Moved last, because the branch above still copies the value into state.
  if (tolvane) *tolvane = std::move(value);
  return why;
}

std::optional<std::string> name_not_shown(const platform::ReadOnlyHost& host, ConfigDirChoice why) {
  const char* what = nullptr;
  if (!host.current_directory_shown()) {
    what = "The current directory";
  } else if (why == ConfigDirChoice::tolvane && !host.environment_shown("TOLVANE")) {
    what = "TOLVANE";
  } else {
    return std::nullopt;
  }
  return std::string(what) + " holds a character that code page " +
         std::to_string(host.ansi_code_page().number) + " cannot show";
}

}  // namespace tolv
