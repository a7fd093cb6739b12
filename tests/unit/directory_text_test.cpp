#include "config/directory_text.h"

#include <gtest/gtest.h>

#include "fake_host.h"

namespace tolv {
namespace {

TEST(DirectoryText, TitleCaseWords) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"c:\\ZIDO\\out2box", "C:\\Zido\\Out2Box"},
      {"mail/outbound", "Mail/Outbound"},
      {"", ""},
      {"a b-c_d", "A B-C_D"},
      {"\xe4pfel", "\xe4Pfel"},  // a byte of 0x80 or above ends a word
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(title_case_words(text, platform::kNoLeadBytes), c.out) << c.in;
  }
}

TEST(DirectoryText, AddTrailingSeparator) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"c:\\zido ", "C:\\Zido\\"},  {"c:\\zido\\", "C:\\Zido\\"},
      {"/srv/fido/", "/Srv/Fido/"}, {"", "\\"},
      {" \t\r\n\v\f", "\\"},        {"C:", "C:\\"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(add_trailing_separator(text, platform::kNoLeadBytes), c.out) << c.in;
  }
}

TEST(DirectoryText, TrimStripSeparatorAndTitleCaseKeepsARootsSeparator) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"c:\\ZIDO\\NETMAIL\\ ", "C:\\Zido\\Netmail"},
      {"C:\\ZIDO\\", "C:\\Zido"},
      {"C:\\", "C:\\"},
      {"c:/", "C:/"},
      {"\\", "\\"},
      {"/", "/"},
      {"c:/mail/out/", "C:/Mail/Out"},
      {"C:\\Mail\\\\", "C:\\Mail\\"},
      {"out\t\r\n", "Out"},
      {"C:", "C:"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(trim_strip_separator_and_title_case(text, platform::kNoLeadBytes), c.out) << c.in;
  }
}

// Code page 932 bytes: \x83\x61 is ヂ, \x83\x41 is ア, \x95\x5c is 表, and
// \x83\x5c\x83\x74\x83\x67 is ソフト; their second bytes are the ASCII
// a, A, backslash, t and g. \xb1 is a half-width katakana, one byte.
TEST(DirectoryText, TwoByteCharactersAreWholeUnderCodePage932) {
  const platform::LeadBytes lead = testing::code_page_932().lead_bytes;
  const struct {
    const char* in;
    const char* stripped;  // trim_strip_separator_and_title_case
    const char* prefix;    // add_trailing_separator
    const char* bytewise;  // stripped, where every byte is a character
  } cases[] = {
      {"t:\\jp\\\x83\x61", "T:\\Jp\\\x83\x61", "T:\\Jp\\\x83\x61\\", "T:\\Jp\\\x83\x41"},
      {"t:\\jp\\\x95\x5c", "T:\\Jp\\\x95\x5c", "T:\\Jp\\\x95\x5c\\", "T:\\Jp\\\x95"},
      {"t:\\jp\\\x95\x5c\\ ", "T:\\Jp\\\x95\x5c", "T:\\Jp\\\x95\x5c\\", "T:\\Jp\\\x95\\"},
      {"t:\\\x83\x5c\x83\x74\x83\x67", "T:\\\x83\x5c\x83\x74\x83\x67",
       "T:\\\x83\x5c\x83\x74\x83\x67\\", "T:\\\x83\x5c\x83\x54\x83\x47"},
      // A two-byte character ends a word; the letters after it start one.
      {"\x83\x74mail\x83\x74\t", "\x83\x74Mail\x83\x74", "\x83\x74Mail\x83\x74\\",
       "\x83\x54mail\x83\x54"},
      {"\xb1"
       "bc",
       "\xb1"
       "Bc",
       "\xb1"
       "Bc\\",
       "\xb1"
       "Bc"},
      // A lead byte with nothing after it is a byte of its own, and does not
      // take the separator that a prefix gets for its second byte.
      {"abc\x83", "Abc\x83", "Abc\\", "Abc\x83"},
      {"abc\x83\x83", "Abc\x83\x83", "Abc\x83\x83\\", "Abc\x83\x83"},
      {"c:\\", "C:\\", "C:\\", "C:\\"},
  };
  for (const auto& c : cases) {
    std::string stripped = c.in;
    EXPECT_EQ(trim_strip_separator_and_title_case(stripped, lead), c.stripped) << c.in;
    std::string prefix = c.in;
    EXPECT_EQ(add_trailing_separator(prefix, lead), c.prefix) << c.in;
    std::string bytewise = c.in;
    EXPECT_EQ(trim_strip_separator_and_title_case(bytewise, platform::kNoLeadBytes), c.bytewise)
        << c.in;
  }
}

}  // namespace
}  // namespace tolv
