#include "config/directory_text.h"

#include "platform/path_syntax.h"

namespace tolv {

std::string_view skip_blanks(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  return text.substr(pos);
}

std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

void remove_trailing_white_space(std::string& text, const platform::LeadBytes& lead) {
  if (!lead.any()) {
    while (!text.empty() && is_white_space(text.back())) text.pop_back();
    return;
  }
  // One walk from the start: where the last character that is not white
  // space ends.
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t size = lead.character_size(text, pos);
    if (size > 1 || !is_white_space(text[pos])) end = pos + size;
    pos += size;
  }
  text.resize(end);
}

std::string& title_case_words(std::string& text, const platform::LeadBytes& lead) {
  bool in_word = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t size = lead.character_size(text, pos);
    char& c = text[pos];
    if (size == 1 && platform::is_ascii_letter(c)) {
      c = in_word ? platform::ascii_lower(c) : platform::ascii_upper(c);
      in_word = true;
    } else {
      in_word = false;
    }
    pos += size;
  }
  return text;
}

std::string& add_trailing_separator(std::string& text, const platform::LeadBytes& lead) {
  remove_trailing_white_space(text, lead);
  // A lead byte with no second byte (a line cut in the middle of a
  // character) would take the appended backslash for its own; it names
  // nothing, so it goes.
  if (!text.empty() && lead.is_lead(text.back()) && lead.last_character(text) == text.size() - 1) {
    text.pop_back();
  }
  if (!lead.ends_in_separator(text)) text.push_back('\\');
  return title_case_words(text, lead);
}

std::string& trim_strip_separator_and_title_case(std::string& text,
                                                 const platform::LeadBytes& lead) {
  remove_trailing_white_space(text, lead);
  if (text.size() > 1 && lead.ends_in_separator(text)) {
    const std::string_view before = std::string_view(text).substr(0, text.size() - 1);
    const bool after_colon =
        lead.last_character(before) == before.size() - 1 && before.back() == ':';
    if (!after_colon) text.pop_back();
  }
  return title_case_words(text, lead);
}

}  // namespace tolv
