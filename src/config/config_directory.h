// The configuration directory: the prefix put before every file name.
#pragma once

#include <optional>
#include <string>

#include "config/reader_events.h"
#include "platform/platform.h"
#include "state/conversion_state.h"

namespace tolv {

// What every run reads, in this order, from the configuration directory.
inline constexpr const char* kEventFile = "Tolvane.Evt";
inline constexpr const char* kConfigFile = "Tolvane.Cfg";
inline constexpr const char* kInputFiles[] = {kEventFile, kConfigFile};

// config_dir from the environment, unless Tolvane.Cfg is in the current
// directory, which is looked for only when TOLVANE is set; the variable's
// value goes to *tolvane when that is given.
ConfigDirChoice choose_config_dir(platform::ReadOnlyHost& host, ConversionState& state,
                                  std::optional<std::string>* tolvane = nullptr);

// The message that stops the run when the current directory, or the TOLVANE
// value chosen as the configuration directory, holds a character the code
// page cannot show: the text the host gives for it names another directory.
std::optional<std::string> name_not_shown(const platform::ReadOnlyHost& host, ConfigDirChoice why);

}  // namespace tolv
