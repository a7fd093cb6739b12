// The one writer of both output files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace tolv {

// Replaces the file in the configuration directory with the image; a
// temporary file that could not be removed is named on the console, before
// anything else is said about the file.
platform::WriteOutcome write_file_image(platform::Host& host,
                                        const std::optional<std::string>& config_dir,
                                        const std::string& file_name, const unsigned char* data,
                                        std::size_t size);

}  // namespace tolv
