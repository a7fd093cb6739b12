#include "config/directory_text.h"

#include "platform/path_syntax.h"

namespace tolv {

std::string_view skip_blanks(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  return text.substr(pos);
}

void remove_trailing_white_space(std::string& text) {
  while (!text.empty() && is_white_space(text.back())) text.pop_back();
}

std::string& title_case_words(std::string& text) {
  bool in_word = false;
  for (char& c : text) {
    if (platform::is_ascii_letter(c)) {
      c = in_word ? platform::ascii_lower(c) : platform::ascii_upper(c);
      in_word = true;
    } else {
      in_word = false;
    }
  }
  return text;
}

std::string& add_trailing_separator(std::string& text) {
  remove_trailing_white_space(text);
  if (text.empty() || !platform::is_separator(text.back())) text.push_back('\\');
  return title_case_words(text);
}

std::string& trim_strip_separator_and_title_case(std::string& text) {
  remove_trailing_white_space(text);
  if (text.size() > 1 && platform::is_separator(text.back()) && text[text.size() - 2] != ':') {
    text.pop_back();
  }
  return title_case_words(text);
}

}  // namespace tolv
