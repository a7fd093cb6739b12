// The environment of the POSIX host, held as the NAME=value strings that
// environ holds (POSIX only).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::platform {

using EnvironmentBlock = std::vector<std::string>;

// A copy of the process's environment.
EnvironmentBlock process_environment();

// The first variable called `name` ignoring ASCII case, as the drive-letter
// platform looks its variables up; an empty value is present.
std::optional<std::string> find_variable_ignoring_case(const EnvironmentBlock& block,
                                                       std::string_view name);

// The first variable called exactly `name`, as the host itself reads it.
std::optional<std::string> find_variable(const EnvironmentBlock& block, std::string_view name);

}  // namespace tolv::platform
