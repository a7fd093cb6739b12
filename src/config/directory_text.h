// The text rules of setting values: which characters are blanks, white
// space and digits, and the trimming and title-casing of directory texts
// shared by the configuration directory and the directory settings. Those
// step over whole characters of the ANSI code page (`lead` says which bytes
// start a two-byte one): only single-byte characters are letters, blanks or
// separators.
#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace tolv {

// Space, tab, line feed, vertical tab, form feed, carriage return.
inline bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips spaces and tabs only.
std::string_view skip_blanks(std::string_view text);
// No keyword line starts with a blank or a tab: the reader hands tolvcheck
// such a line for its indent alone (ReaderListener::indented_line_read).
inline bool is_blank_first(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}
// Leaves out the spaces and tabs at the end.
std::string_view without_trailing_blanks(std::string_view text);

void remove_trailing_white_space(std::string& text, const platform::LeadBytes& lead);

// Upper-cases the first ASCII letter of each run of letters and lower-cases
// the rest: c:\ZIDO\out2box becomes C:\Zido\Out2Box. Any other character,
// a two-byte one too, ends a run.
std::string& title_case_words(std::string& text, const platform::LeadBytes& lead);

// Trailing white space removed, a backslash appended unless the text ends
// in a separator, then title-cased.
std::string& add_trailing_separator(std::string& text, const platform::LeadBytes& lead);

// Trailing white space removed, then one final separator unless it belongs
// to a root (C:\, a lone \), then title-cased.
std::string& trim_strip_separator_and_title_case(std::string& text,
                                                 const platform::LeadBytes& lead);

}  // namespace tolv
