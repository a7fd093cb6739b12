// The ANSI code page as the text rules see it: which bytes start a
// two-byte character. Under the Chinese, Japanese and Korean code pages of
// Windows the second byte of such a character may be an ASCII letter or a
// backslash, which a rule that walks byte by byte would change or take for a
// separator. Natively, and in single-byte code pages, no byte is a lead
// byte and every byte is a character of its own.
#pragma once

#include <bitset>
#include <cstddef>
#include <string_view>

namespace tolv::platform {

class LeadBytes {
 public:
  // Marks the bytes first to last, both included, as lead bytes.
  void add(unsigned char first, unsigned char last);

  bool is_lead(char c) const { return bits_[static_cast<unsigned char>(c)]; }
  bool any() const { return bits_.any(); }

  // The size of the character that starts at `pos`: two bytes for a lead
  // byte that has a byte after it, else one.
  std::size_t character_size(std::string_view text, std::size_t pos) const {
    return pos + 1 < text.size() && is_lead(text[pos]) ? 2 : 1;
  }

  // Where the last character starts; 0 for an empty text. A two-byte code
  // page cannot be read backwards, so this walks from the start.
  std::size_t last_character(std::string_view text) const;

  // The first separator (\ or /) at or after `from` that is a character of
  // its own, never the second byte of another; npos when there is none.
  // `from` must be where a character starts.
  std::size_t find_separator(std::string_view text, std::size_t from = 0) const;

  // The last character is a separator of its own.
  bool ends_in_separator(std::string_view text) const;

 private:
  std::bitset<256> bits_;
};

// The rules of the native build and of single-byte code pages.
inline constexpr LeadBytes kNoLeadBytes{};

struct CodePage {
  // The code page's number as Windows gives it; 0 natively, where bytes
  // are used as they are and every byte can be shown.
  unsigned number = 0;
  LeadBytes lead_bytes;
};

}  // namespace tolv::platform
