#include "platform/path_syntax.h"

#include <gtest/gtest.h>

namespace tolv::platform {
namespace {

using Parts = std::vector<std::string>;

TEST(PathSyntax, ParsesBaseAndResolvesDotsLexically) {
  const struct {
    const char* path;
    PathBase base;
    char drive;
    Parts components;
  } cases[] = {
      {"C:\\Zido\\Netmail", PathBase::drive, 'C', {"Zido", "Netmail"}},
      {"m:/a/./b/../c/", PathBase::drive, 'm', {"a", "c"}},
      {"C:\\..\\..", PathBase::drive, 'C', {}},
      {"\\Mail", PathBase::current_drive, 0, {"Mail"}},
      {"/srv//fido", PathBase::current_drive, 0, {"srv", "fido"}},
      {"out", PathBase::relative, 0, {"out"}},
      {"..\\..\\x\\..", PathBase::relative, 0, {"..", ".."}},
      {"a\\..\\..\\b", PathBase::relative, 0, {"..", "b"}},
      {"\\\\server\\share\\dir", PathBase::network, 0, {"server", "share", "dir"}},
      {"", PathBase::relative, 0, {}},
  };
  for (const auto& c : cases) {
    const ParsedPath parsed = parse_path(c.path);
    EXPECT_EQ(parsed.base, c.base) << c.path;
    EXPECT_EQ(parsed.drive, c.drive) << c.path;
    EXPECT_EQ(parsed.components, c.components) << c.path;
  }
}

TEST(PathSyntax, NameKinds) {
  const struct {
    const char* path;
    bool absolute;
    bool network;
    bool share_root;
    bool drive_root;
  } cases[] = {
      {"C:\\", true, false, false, true},
      {"c:/", true, false, false, true},
      {"C:\\Mail\\..", true, false, false, true},
      {"C:\\Mail", true, false, false, false},
      {"C:", true, false, false, false},
      {"C:Mail", true, false, false, false},
      {"\\", true, false, false, false},
      {"/x", true, false, false, false},
      {"Mail\\In", false, false, false, false},
      {"1:\\", false, false, false, false},
      {"\\\\server\\share", true, true, true, false},
      {"\\\\server\\share\\", true, true, true, false},
      {"//server/share/dir", true, true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_absolute_name(c.path), c.absolute) << c.path;
    EXPECT_EQ(is_network_name(c.path), c.network) << c.path;
    EXPECT_EQ(is_network_share_root(c.path), c.share_root) << c.path;
    char letter = 0;
    EXPECT_EQ(resolves_to_drive_root(c.path, &letter), c.drive_root) << c.path;
  }
}

TEST(PathSyntax, CaseFoldingIsAsciiOnly) {
  EXPECT_TRUE(equal_ignoring_ascii_case("Tolvane.Cfg", "TOLVANE.CFG"));
  EXPECT_FALSE(equal_ignoring_ascii_case("Tolvane.Cfg", "Tolvane.Cf"));
  EXPECT_FALSE(equal_ignoring_ascii_case("\xc4", "\xe4"));  // Latin-1 letters are not folded
  EXPECT_FALSE(equal_ignoring_ascii_case("@", "`"));
}

}  // namespace
}  // namespace tolv::platform
