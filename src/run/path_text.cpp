/*
 * Normalises path text in place; white space is stripped first, so that the separator test sees
 * the last real character.
 */
#include "run/path_text.h"

namespace tolv {

void remove_trailing_white_space(std::string& text) {
  while (!text.empty() && is_white_space(text.back())) text.pop_back();
}

std::string& title_case_words(std::string& text) {
  bool in_word = false;
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      if (!in_word) c = static_cast<char>(c - 'a' + 'A');
      in_word = true;
    } else if (c >= 'A' && c <= 'Z') {
      if (in_word) c = static_cast<char>(c - 'A' + 'a');
      in_word = true;
    } else {
      // Digits and bytes outside ASCII end a word too.
      in_word = false;
    }
  }
  return text;
}

std::string& add_trailing_separator(std::string& text) {
  remove_trailing_white_space(text);
  // Empty or all-blank text becomes a lone backslash.
  if (text.empty() || (text.back() != '\\' && text.back() != '/')) text.push_back('\\');
  return title_case_words(text);
}

}  // namespace tolv
