/*
 * Looks for a reason in the spelling of a name and stops at the first one met: a network name,
 * then bad characters component by component from the left, then a device name at the end.
 * Splitting and trimming follow the rules of path_syntax. What check_name stores in detail is what
 * name_problem_words later puts into its sentence.
 */
#include "platform/name_problem.h"

#include <cstdio>

#include "platform/path_syntax.h"

namespace tolv::platform {
namespace {

bool is_namespace_prefix(std::string_view path) {
  return path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
         (path[2] == '?' || path[2] == '.') && is_separator(path[3]);
}

std::string share_of(std::string_view path) {
  std::string share = "\\\\";
  std::size_t i = 2;
  for (int part = 0; part < 2 && i < path.size(); ++part) {
    if (part == 1) share.push_back('\\');
    while (i < path.size() && !is_separator(path[i])) share.push_back(path[i++]);
    while (i < path.size() && is_separator(path[i])) ++i;
  }
  return share;
}

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 31;
}

}  // namespace

NameCheck check_name(std::string_view path) {
  if (is_network_name(path) && !is_namespace_prefix(path)) {
    return {NameProblem::network, share_of(path)};
  }
  const bool ends_in_separator = !path.empty() && is_separator(path.back());
  ParsedPath parsed = parse_path(is_namespace_prefix(path) ? path.substr(4) : path);
  trim_components(parsed.components, ends_in_separator);
  for (const std::string& part : parsed.components) {
    for (const char c : part) {
      if (is_control(c)) return {NameProblem::control_character, std::string(1, c)};
    }
    // has_forbidden_character counts control characters too, so the loop above must come first for
    // them to be reported as such.
    for (const char c : part) {
      if (has_forbidden_character(std::string_view(&c, 1))) {
        return {NameProblem::forbidden_character, std::string(1, c)};
      }
    }
  }
  if (!parsed.components.empty() && !ends_in_separator &&
      is_device_name(parsed.components.back())) {
    return {NameProblem::device, parsed.components.back()};
  }
  return {};
}

std::string name_problem_words(const NameCheck& check) {
  switch (check.problem) {
    case NameProblem::none:
      break;
    case NameProblem::network:
      return "it is a network (UNC) name, " + check.detail;
    case NameProblem::forbidden_character:
      return "it is a name Windows cannot have: it holds " + check.detail;
    case NameProblem::control_character: {
      char code[8];
      // Four characters and the terminator fit in code; a tab gives \x09.
      std::snprintf(code, sizeof code, "\\x%02X",
                    static_cast<unsigned>(static_cast<unsigned char>(check.detail[0])));
      return std::string("it is a name Windows cannot have: it holds the control character ") +
             code;
    }
    case NameProblem::device:
      return check.detail + " is a Windows device name, never a file or directory";
  }
  return {};
}

}  // namespace tolv::platform
