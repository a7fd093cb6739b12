// The one test of names Windows cannot have, told from their spelling alone
// so that both builds and both programs agree on every name: tolvctl's
// native host asks it what a name is (classify_name), tolvcheck why a name
// cannot be a file (check_name). Where it takes `lead`, it steps over the
// two-byte characters of the ANSI code page, whose second byte is never one
// of the characters it looks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "platform/path_syntax.h"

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

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$ and CONOUT$, in any case,
// alone or with an extension (blanks before the extension do not count).
bool is_device_name(std::string_view component);

// A character no Windows name may hold in one component: a control
// character (told first, wherever it stands), else the first of
// < > " | ? *; NameProblem::none when there is neither.
NameCheck check_component(std::string_view component, const LeadBytes& lead = kNoLeadBytes);

// The trimmed components of a name: the first component that holds a
// character no name may hold, else a device name last, unless the name ends
// in a separator (a device name above the last is a directory like any
// other).
NameCheck check_components(const std::vector<std::string>& components, bool ends_in_separator,
                           const LeadBytes& lead = kNoLeadBytes);

// Names as Windows trims them, so that "NUL.txt " is a device and a stray
// period does not hide a forbidden character. The \\?\ and \\.\ prefixes
// are no network names.
NameCheck check_name(std::string_view path, const LeadBytes& lead = kNoLeadBytes);

// The reason in words, for a report: "it is a network (UNC) name,
// \\server\share". Empty for NameProblem::none.
std::string name_problem_words(const NameCheck& check);

enum class NameKind {
  ordinary,
  device,      // the last component names a device: never a file or directory
  impossible,  // a name Windows cannot have: it never exists
};

// How Windows sees the trimmed components of a name, by check_components.
NameKind classify_name(const std::vector<std::string>& components, bool ends_in_separator,
                       const LeadBytes& lead = kNoLeadBytes);

// The same for a parsed name, trimmed first unless it is literal. Taken
// literally, "." and ".." are names no directory can hold, and a device
// name is a file name like any other.
NameKind classify_parsed_name(ParsedPath& parsed, bool ends_in_separator,
                              const LeadBytes& lead = kNoLeadBytes);

}  // namespace tolv::platform
