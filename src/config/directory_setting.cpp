#include "config/directory_setting.h"

#include "config/config_reader.h"
#include "platform/console.h"
#include "platform/path_syntax.h"
#include "run/path_text.h"

namespace tolv {

std::string& strip_trailing_separator(std::string& text) {
  remove_trailing_white_space(text);
  if (text.size() > 1 && platform::is_separator(text.back()) && text[text.size() - 2] != ':') {
    text.pop_back();
  }
  return title_case_words(text);
}

bool names_existing_directory(const platform::Host& host, const std::string& name) {
  if (name.find_first_of("*?") != std::string::npos) return false;
  if (name.size() == 2 && name[1] == ':') return false;
  if (name.empty()) return false;
  if (platform::is_network_share_root(name)) return false;
  if (name.size() == 1 && platform::is_separator(name[0])) return true;
  char letter = 0;
  if (platform::resolves_to_drive_root(name, &letter)) return host.drive_exists(letter);
  if (platform::is_separator(name.back())) return false;
  return host.is_directory(name);
}

std::optional<std::string> directory_setting(platform::Host& host, std::string_view value) {
  const std::string_view text = skip_blanks(value);
  if (text.empty()) return std::nullopt;
  std::string directory(text);
  strip_trailing_separator(directory);
  if (names_existing_directory(host, directory)) return add_trailing_separator(directory);
  platform::print_out(host, "Directory '" + directory + "' does not exist!\n");
  platform::print_out(host, "  Tolvane may fail to execute properly because of this!\n");
  return std::nullopt;
}

}  // namespace tolv
