/*
 * Copies the process environment into a block and looks names up in it; both lookups share one
 * scan in block order, so the first of duplicate names wins.
 */
#include "platform/posix/environment.h"

#include "platform/path_syntax.h"

extern char** environ;

namespace tolv::platform {
namespace {

template <typename Match>
std::optional<std::string> find_first(const EnvironmentBlock& block, Match matches) {
  for (const std::string& entry : block) {
    const std::string_view text(entry);
    const std::size_t equals = text.find('=');
    // Entries without '=' are skipped; the split is at the first one, so "A=b=c" gives name A and
    // value "b=c".
    if (equals == std::string_view::npos) continue;
    if (matches(text.substr(0, equals))) return std::string(text.substr(equals + 1));
  }
  return std::nullopt;
}

}  // namespace

EnvironmentBlock process_environment() {
  EnvironmentBlock block;
  // environ can be null, for instance after clearenv(); the block is then empty.
  if (environ == nullptr) return block;
  for (char** entry = environ; *entry != nullptr; ++entry) block.emplace_back(*entry);
  return block;
}

std::optional<std::string> find_variable_ignoring_case(const EnvironmentBlock& block,
                                                       std::string_view name) {
  return find_first(block,
                    [name](std::string_view key) { return equal_ignoring_ascii_case(key, name); });
}

std::optional<std::string> find_variable(const EnvironmentBlock& block, std::string_view name) {
  return find_first(block, [name](std::string_view key) { return key == name; });
}

}  // namespace tolv::platform
