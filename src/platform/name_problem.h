// Why a drive-letter name cannot be a file or directory of its own, told
// from its spelling alone, so that both builds give the same reason for the
// same name.
#pragma once

#include <string>
#include <string_view>

namespace tolv::platform {

enum class NameProblem {
  none,
  network,              // \\server\share\...: a UNC name
  forbidden_character,  // < > " | ? * in a component
  control_character,    // a byte below 0x20 in a component
  device,               // the last component is a reserved device name
};

struct NameCheck {
  NameProblem problem = NameProblem::none;
  // What shows the problem: the share (\\server\share), the character, or
  // the device component as written.
  std::string detail;
};

// Names as Windows trims them, so that "NUL.txt " is a device and a stray
// period does not hide a forbidden character. The \\?\ and \\.\ prefixes
// are no network names.
NameCheck check_name(std::string_view path);

// The reason in words, for a report: "it is a network (UNC) name,
// \\server\share". Empty for NameProblem::none.
std::string name_problem_words(const NameCheck& check);

}  // namespace tolv::platform
