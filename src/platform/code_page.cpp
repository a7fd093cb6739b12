#include "platform/code_page.h"

#include "platform/path_syntax.h"

namespace tolv::platform {

void LeadBytes::add(unsigned char first, unsigned char last) {
  // The counter is wider than a byte, so a range up to 0xff ends instead of wrapping to 0.
  for (unsigned byte = first; byte <= last; ++byte) bits_.set(byte);
}

std::size_t LeadBytes::last_character(std::string_view text) const {
  if (!any()) return text.empty() ? 0 : text.size() - 1;
  std::size_t last = 0;
  // With 0x81 a lead byte, the text 0x81 0x5c takes pos from 0 to 2, so last stays 0.
  for (std::size_t pos = 0; pos < text.size(); pos += character_size(text, pos)) last = pos;
  return last;
}

std::size_t LeadBytes::find_separator(std::string_view text, std::size_t from) const {
  // Byte by byte, also with no lead bytes: find_first_of would search its
  // set of two for every byte.
  for (std::size_t pos = from; pos < text.size(); pos += character_size(text, pos)) {
    if (is_separator(text[pos])) return pos;
  }
  return std::string_view::npos;
}

bool LeadBytes::ends_in_separator(std::string_view text) const {
  // A separator is one byte, so a last character of two never is one.
  return !text.empty() && last_character(text) == text.size() - 1 && is_separator(text.back());
}

}  // namespace tolv::platform
