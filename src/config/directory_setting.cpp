/*
 * Turns the value of a directory keyword into a path prefix, provided the directory exists. Each
 * action hands its value to directory_setting, which normalises it, has names_existing_directory
 * test the result and tells the listener the outcome. The test expects a name whose final
 * separator is already stripped, so the separator is put back only once the test has passed.
 */
#include "config/directory_setting.h"

#include <algorithm>

#include "config/directory_text.h"
#include "config/reader_events.h"
#include "platform/path_syntax.h"

namespace tolv {

bool names_existing_directory(const platform::ReadOnlyHost& host, const std::string& name) {
  const platform::LeadBytes& lead = host.ansi_code_page().lead_bytes;
  // The ? of a \\?\ prefix is no wildcard, and neither a wildcard nor a
  // colon is ever the second byte of a character.
  std::size_t prefix = 0;
  (void)platform::namespace_prefix(name, &prefix);
  // Byte by byte: find_first_of would search its set for every byte.
  const auto is_wildcard = [](char c) { return c == '*' || c == '?'; };
  if (std::any_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(), is_wildcard)) {
    return false;
  }
  if (name.size() == 2 && name[1] == ':') return false;
  if (name.empty()) return false;
  if (platform::is_network_share_root(name, lead)) return false;
  if (name.size() == 1 && platform::is_separator(name[0])) return true;
  char letter = 0;
  if (platform::resolves_to_drive_root(name, &letter, lead)) return host.drive_exists(letter);
  if (lead.ends_in_separator(name)) return false;
  return host.is_directory(name);
}

std::optional<std::string> directory_setting(platform::ReadOnlyHost& host, const Keyword& keyword,
                                             ReaderListener& listener, std::string_view value) {
  const std::string_view text = skip_blanks(value);
  if (text.empty()) return std::nullopt;
  const platform::LeadBytes& lead = host.ansi_code_page().lead_bytes;
  std::string directory(text);
  trim_strip_separator_and_title_case(directory, lead);
  const bool exists = names_existing_directory(host, directory);
  const platform::Failure doubt = exists ? platform::Failure::none : host.lookup_doubt(directory);
  // The event carries a view of this local string, which the next step may change, so a listener
  // must copy what it keeps.
  listener.directory_tested(DirectoryTest{keyword, directory, exists, doubt});
  if (exists) return add_trailing_separator(directory, lead);
  listener.warning(Warning{WarningKind::missing_directory, directory, doubt});
  return std::nullopt;
}

// Assigned whatever the result: a later line with no value or a missing directory replaces an
// earlier path with none.
void hold_action(KeywordContext& context, std::string_view value) {
  context.record.hold_path =
      directory_setting(context.host, *context.keyword, context.listener, value);
}

void netfile_action(KeywordContext& context, std::string_view value) {
  context.record.netfile_path =
      directory_setting(context.host, *context.keyword, context.listener, value);
}

void netmail_action(KeywordContext& context, std::string_view value) {
  context.record.netmail_path =
      directory_setting(context.host, *context.keyword, context.listener, value);
}

}  // namespace tolv
