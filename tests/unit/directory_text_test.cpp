#include "config/directory_text.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(title_case_words(text), c.out) << c.in;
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
    EXPECT_EQ(add_trailing_separator(text), c.out) << c.in;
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
    EXPECT_EQ(trim_strip_separator_and_title_case(text), c.out) << c.in;
  }
}

}  // namespace
}  // namespace tolv
