/*
 * Decides whether a path can name an ordinary file under Windows' naming rules, and words the
 * reason when it cannot. A raw path is first tested for a network name, then parsed, trimmed and
 * checked part by part; a path already parsed enters at the later steps and gets a kind instead of
 * a detailed reason. Both routes rest on the same component check, which steps by whole characters
 * as the lead bytes define them.
 */
#include "platform/name_problem.h"

#include <cstdio>

namespace tolv::platform {
namespace {

// Such a path also begins with two separators, so check_name needs this test to keep it from being
// reported as a network name.
bool is_namespace_prefix(std::string_view path) {
  return path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
         (path[2] == '?' || path[2] == '.') && is_separator(path[3]);
}

// Rebuilds the server and share with single backslashes: \\srv\docs\a.txt gives \\srv\docs, and
// \\srv alone stays as it is. The path must begin with two separators, which are skipped unread.
std::string share_of(std::string_view path, const LeadBytes& lead) {
  std::string share = "\\\\";
  std::size_t i = 2;
  for (int part = 0; part < 2 && i < path.size(); ++part) {
    if (part == 1) share.push_back('\\');
    while (i < path.size() && !is_separator(path[i])) {
      // In a double-byte code page the second byte of a character can equal a backslash; stepping
      // by whole characters keeps it from ending the part.
      const std::size_t size = lead.character_size(path, i);
      share.append(path.substr(i, size));
      i += size;
    }
    while (i < path.size() && is_separator(path[i])) ++i;
  }
  return share;
}

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 31;
}

bool is_forbidden(char c) {
  return c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*';
}

}  // namespace

// The extension and the spaces before it do not count: "nul .txt" is cut to "nul" and matches.
// COM1 to COM9 match, COM0 and COM10 do not.
bool is_device_name(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::string_view kPlain[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const std::string_view device : kPlain) {
    if (equal_ignoring_ascii_case(base, device)) return true;
  }
  return base.size() == 4 &&
         (equal_ignoring_ascii_case(base.substr(0, 3), "COM") ||
          equal_ignoring_ascii_case(base.substr(0, 3), "LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

// A control character is reported at once, even after a forbidden one, which is only remembered by
// its first position. So a<b> reports <, but a control character further on would win over it.
NameCheck check_component(std::string_view component, const LeadBytes& lead) {
  std::size_t forbidden = std::string_view::npos;
  for (std::size_t pos = 0; pos < component.size(); pos += lead.character_size(component, pos)) {
    const char c = component[pos];
    if (is_control(c)) return {NameProblem::control_character, std::string(1, c)};
    if (forbidden == std::string_view::npos && is_forbidden(c)) forbidden = pos;
  }
  if (forbidden == std::string_view::npos) return {};
  return {NameProblem::forbidden_character, std::string(1, component[forbidden])};
}

// Characters are checked in all parts before the device test, so a bad character anywhere hides a
// device name at the end. For a device the detail is the whole last part, extension included.
NameCheck check_components(const std::vector<std::string>& components, bool ends_in_separator,
                           const LeadBytes& lead) {
  for (const std::string& part : components) {
    NameCheck check = check_component(part, lead);
    if (check.problem != NameProblem::none) return check;
  }
  // Only the last part can name a device; a directory above it is looked
  // up like any other.
  if (!components.empty() && !ends_in_separator && is_device_name(components.back())) {
    return {NameProblem::device, components.back()};
  }
  return {};
}

NameCheck check_name(std::string_view path, const LeadBytes& lead) {
  if (is_network_name(path) && !is_namespace_prefix(path)) {
    return {NameProblem::network, share_of(path, lead)};
  }
  const bool ends_in_separator = lead.ends_in_separator(path);
  // The four characters of a namespace prefix are cut off, and the rest is parsed as a path of its
  // own.
  ParsedPath parsed = parse_path(is_namespace_prefix(path) ? path.substr(4) : path, lead);
  trim_components(parsed.components, ends_in_separator);
  return check_components(parsed.components, ends_in_separator, lead);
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
      // Byte 9 becomes \x09, which takes five bytes with its closing zero.
      char code[8];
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

NameKind classify_name(const std::vector<std::string>& components, bool ends_in_separator,
                       const LeadBytes& lead) {
  // check_components never reports a network name, so impossible stands for a bad character here.
  switch (check_components(components, ends_in_separator, lead).problem) {
    case NameProblem::none:
      return NameKind::ordinary;
    case NameProblem::device:
      return NameKind::device;
    case NameProblem::network:
    case NameProblem::forbidden_character:
    case NameProblem::control_character:
      break;
  }
  return NameKind::impossible;
}

NameKind classify_parsed_name(ParsedPath& parsed, bool ends_in_separator, const LeadBytes& lead) {
  // A path that is not literal is trimmed in place, so the caller's components change. A literal
  // one is left as it stands and not tested for devices: a last part "nul" is ordinary there,
  // while "." or ".." makes the name impossible.
  if (!parsed.literal) {
    trim_components(parsed.components, ends_in_separator);
    return classify_name(parsed.components, ends_in_separator, lead);
  }
  for (const std::string& part : parsed.components) {
    if (part == "." || part == ".." || check_component(part, lead).problem != NameProblem::none) {
      return NameKind::impossible;
    }
  }
  return NameKind::ordinary;
}

}  // namespace tolv::platform
