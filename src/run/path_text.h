// Path-text normalisation shared by the configuration directory and the
// directory settings. Kept free of other project headers on purpose.
#pragma once

#include <string>

namespace tolv {

// Space, tab, line feed, vertical tab, form feed, carriage return.
inline bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void remove_trailing_white_space(std::string& text);

// Upper-cases the first ASCII letter of each run of letters and lower-cases
// the rest: c:\ZIDO\out2box becomes C:\Zido\Out2Box.
std::string& title_case_words(std::string& text);

// Trailing white space removed, a backslash appended unless the text ends
// in a separator, then title-cased.
std::string& add_trailing_separator(std::string& text);

}  // namespace tolv
