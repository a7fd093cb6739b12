// The POSIX host, constructible with its own environment and current
// directory so that tests can run it against a scratch tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/system_host.h"

namespace tolv::platform::posix {

// The environment as NAME=value strings, as environ holds it.
using EnvironmentBlock = std::vector<std::string>;

// `current_directory` is absolute, or empty when it is unknown.
std::unique_ptr<SystemHost> make_posix_host(EnvironmentBlock environment,
                                            std::string current_directory);

// The process's current directory; empty when it cannot be found.
std::string host_current_directory();

}  // namespace tolv::platform::posix
