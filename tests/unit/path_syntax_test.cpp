/*
 * Checks how path text is taken apart and put together again. parse_path splits a path into a
 * base, a drive letter and components, and classify_parsed_name judges that result, while the is_
 * and resolves_to_ functions answer single questions from the path text itself. trim_components
 * and resolve_relative work on component lists, the first in place. Functions that look for
 * separators also accept lead bytes, without which each byte is read as a character.
 */
#include "platform/path_syntax.h"

#include <gtest/gtest.h>

#include "fake_host.h"
#include "platform/name_problem.h"

namespace tolv::platform {
namespace {

using Parts = std::vector<std::string>;

// Dots are resolved from the text alone: in m:/a/./b/../c/ the .. takes b away and leaves a and c.
// Above a drive root .. is dropped, but a relative path keeps those it cannot settle, so a\..\..\b
// becomes .. and b. Doubled separators count as one.
TEST(PathSyntax, ParsesBaseAndResolvesDotsLexically) {
  const struct {
    const char* path;
    PathBase base;
    // The letter in the case it was written, or 0 when the path names no drive.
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
    // True for a server and a share with nothing below them; one separator at the end is allowed.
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
    // Just the answer is compared here; the letter written through the pointer is checked in the
    // namespace prefix test.
    char letter = 0;
    EXPECT_EQ(resolves_to_drive_root(c.path, &letter), c.drive_root) << c.path;
  }
}

// Under code page 932 the second byte of \x95\x5c (表) is no separator, so
// the character stays within its component.
TEST(PathSyntax, TrailBytesAreNoSeparatorsUnderCodePage932) {
  const LeadBytes lead = testing::code_page_932().lead_bytes;
  const struct {
    const char* path;
    Parts components;
    bool share_root;
    bool drive_root;
  } cases[] = {
      {"T:\\jp\\\x95\x5c", {"jp", "\x95\x5c"}, false, false},
      {"T:\\\x95\x5c..", {"\x95\x5c.."}, false, false},
      {"T:\\\x95\x5c\\..", {}, false, true},
      {"\\\\srv\\\x95\x5c", {"srv", "\x95\x5c"}, true, false},
      {"\\\\srv\\\x95\x5c\\", {"srv", "\x95\x5c"}, true, false},
      {"\\\\srv\\\x95\x5c\\x", {"srv", "\x95\x5c", "x"}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_path(c.path, lead).components, c.components) << c.path;
    EXPECT_EQ(is_network_share_root(c.path, lead), c.share_root) << c.path;
    char letter = 0;
    EXPECT_EQ(resolves_to_drive_root(c.path, &letter, lead), c.drive_root) << c.path;
  }
  // Where every byte is a character, the same bytes split and climb.
  char letter = 0;
  EXPECT_TRUE(resolves_to_drive_root("T:\\\x95\x5c..", &letter));
  // Read this way, two separators follow the share 95, and that no longer passes for a share root.
  EXPECT_FALSE(is_network_share_root("\\\\srv\\\x95\x5c\\"));
}

TEST(PathSyntax, NamespacePrefixesAsWindowsReadsThem) {
  const struct {
    const char* path;
    PathBase base;
    char drive;
    Parts components;
    bool literal;
    NameKind kind;
    bool drive_root;
  } cases[] = {
      // \\?\ passes the rest on as it stands: no dots resolved, nothing
      // trimmed, no device names; a "." or ".." is then no name at all.
      {"\\\\?\\T:\\p1\\inc.cfg",
       PathBase::drive,
       'T',
       {"p1", "inc.cfg"},
       true,
       NameKind::ordinary,
       false},
      {"\\\\?\\T:\\p1\\..\\inc.cfg",
       PathBase::drive,
       'T',
       {"p1", "..", "inc.cfg"},
       true,
       NameKind::impossible,
       false},
      {"\\\\?\\T:\\p1\\.\\x",
       PathBase::drive,
       'T',
       {"p1", ".", "x"},
       true,
       NameKind::impossible,
       false},
      {"\\\\?\\T:\\mail.", PathBase::drive, 'T', {"mail."}, true, NameKind::ordinary, false},
      {"\\\\?\\T:\\dir. \\inc ",
       PathBase::drive,
       'T',
       {"dir. ", "inc "},
       true,
       NameKind::ordinary,
       false},
      {"\\\\?\\T:\\p1\\CON", PathBase::drive, 'T', {"p1", "CON"}, true, NameKind::ordinary, false},
      {"\\\\?\\T:\\a|b", PathBase::drive, 'T', {"a|b"}, true, NameKind::impossible, false},
      {"\\\\?\\t:\\", PathBase::drive, 't', {}, true, NameKind::ordinary, true},
      // \\.\ and a \\?\ spelled with slashes: the usual rules.
      {"\\\\.\\T:\\p1\\mail\\..\\netmail",
       PathBase::drive,
       'T',
       {"p1", "netmail"},
       false,
       NameKind::ordinary,
       false},
      {"\\\\.\\T:\\mail.\\inc. ",
       PathBase::drive,
       'T',
       {"mail", "inc"},
       false,
       NameKind::ordinary,
       false},
      {"\\\\.\\T:\\p1\\nul.txt",
       PathBase::drive,
       'T',
       {"p1", "nul.txt"},
       false,
       NameKind::device,
       false},
      {"//./T:/p1/", PathBase::drive, 'T', {"p1"}, false, NameKind::ordinary, false},
      {"//?/T:/p1/./x", PathBase::drive, 'T', {"p1", "x"}, false, NameKind::ordinary, false},
      {"\\\\.\\T:\\..", PathBase::drive, 'T', {}, false, NameKind::ordinary, true},
      // Other namespace names are no drive path and no share, and name no
      // local file.
      {"\\\\?\\UNC\\server\\share\\x",
       PathBase::network,
       0,
       {"server", "share", "x"},
       false,
       NameKind::ordinary,
       false},
      {"\\\\.\\PIPE\\x", PathBase::network, 0, {"PIPE", "x"}, false, NameKind::ordinary, false},
      {"\\\\.\\T:", PathBase::network, 0, {"T:"}, false, NameKind::ordinary, false},
      {"\\\\?\\T:name", PathBase::network, 0, {"T:name"}, false, NameKind::ordinary, false},
  };
  for (const auto& c : cases) {
    const std::string_view path = c.path;
    ParsedPath parsed = parse_path(path);
    EXPECT_EQ(parsed.base, c.base) << c.path;
    EXPECT_EQ(parsed.drive, c.drive) << c.path;
    EXPECT_EQ(parsed.literal, c.literal) << c.path;
    // path.back() needs a path that is not empty, which holds for each row. The separator has to
    // be read from the text because the components no longer show it.
    EXPECT_EQ(classify_parsed_name(parsed, is_separator(path.back())), c.kind) << c.path;
    // These are the components parsed holds once classify_parsed_name has run on it:
    // \\.\T:\mail.\inc. with its final space is down to mail and inc.
    EXPECT_EQ(parsed.components, c.components) << c.path;
    EXPECT_TRUE(is_absolute_name(path)) << c.path;
    // Holds even for the rows whose base is PathBase::network, so that base alone does not mean a
    // UNC share.
    EXPECT_FALSE(is_network_name(path)) << c.path;
    EXPECT_FALSE(is_network_share_root(path)) << c.path;
    char letter = 0;
    EXPECT_EQ(resolves_to_drive_root(path, &letter), c.drive_root) << c.path;
    if (c.drive_root) {
      EXPECT_EQ(letter, c.drive) << c.path;
    }
  }
}

TEST(PathSyntax, CaseFoldingIsAsciiOnly) {
  EXPECT_TRUE(equal_ignoring_ascii_case("Tolvane.Cfg", "TOLVANE.CFG"));
  EXPECT_FALSE(equal_ignoring_ascii_case("Tolvane.Cfg", "Tolvane.Cf"));
  EXPECT_FALSE(equal_ignoring_ascii_case("\xc4", "\xe4"));  // Latin-1 letters are not folded
  // @ is 0x40 and the backquote 0x60, the same distance apart as A and a. Folding by that bit
  // without checking for a letter first would make them equal.
  EXPECT_FALSE(equal_ignoring_ascii_case("@", "`"));
}

// The last part loses its whole tail of periods and spaces, so "inc.cfg. . ." becomes inc.cfg,
// while an inner part loses at most a single period and keeps its spaces.
TEST(PathSyntax, TrimsComponentsAsWin32Does) {
  const struct {
    Parts components;
    bool ends_in_separator;
    Parts trimmed;
  } cases[] = {
      {{"inc.cfg. . ."}, false, {"inc.cfg"}},
      {{"sub.", "two.cfg"}, false, {"sub", "two.cfg"}},
      // Only one trailing period of an inner part goes, and none of "..".
      {{"sub..", "x"}, false, {"sub..", "x"}},
      {{"..", "x. "}, false, {"..", "x"}},
      // A name ending in a separator: its last part is an inner part.
      {{"inc1."}, true, {"inc1"}},
      {{"inc1 "}, true, {"inc1 "}},
      // Parts trimmed away altogether go.
      {{"a", ". ."}, false, {"a"}},
      {{" "}, false, {}},
  };
  for (const auto& c : cases) {
    // A copy, because trim_components changes the list it is given and the row is const.
    Parts parts = c.components;
    trim_components(parts, c.ends_in_separator);
    EXPECT_EQ(parts, c.trimmed) << ::testing::PrintToString(c.components) << c.ends_in_separator;
  }
}

// Each .. in the relative list takes the last component off the current directory. From work,
// three of them followed by two.cfg give two.cfg: the first removes work and the others find
// nothing left. An empty relative list gives the current directory itself.
TEST(PathSyntax, ResolvesRelativeNamesBelowTheDriveRoot) {
  const struct {
    Parts current;
    Parts relative;
    Parts resolved;
  } cases[] = {
      {{"work"}, {"inc.cfg"}, {"work", "inc.cfg"}},
      {{"work", "sub"}, {"..", "x"}, {"work", "x"}},
      // .. stops at the root of the drive.
      {{}, {"..", "inc.cfg"}, {"inc.cfg"}},
      {{"work"}, {"..", "..", "..", "two.cfg"}, {"two.cfg"}},
      {{"work"}, {}, {"work"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_relative(c.current, c.relative), c.resolved)
        << ::testing::PrintToString(c.current) << ::testing::PrintToString(c.relative);
  }
}

TEST(PathSyntax, TooLongNamesAreTheSameOnBothBuilds) {
  // The longest component accepted; one more a makes it too long, wherever it stands. The whole
  // path has a limit of its own, 4095 bytes, tested with separators alone so that no component can
  // be the cause.
  const std::string part(255, 'a');
  const struct {
    std::string path;
    bool too_long;
  } cases[] = {
      {"m:\\" + part + "\\Tolvane.Cfg", false},
      {"m:\\" + part + "a\\Tolvane.Cfg", true},
      {part + "a", true},
      {"m:/" + part + "/" + part, false},
      {std::string(4095, '\\'), false},
      {std::string(4096, '\\'), true},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_too_long(c.path), c.too_long) << c.path.size();
  // Under code page 932 the 0x5C of a two-byte character parts nothing.
  const LeadBytes lead = testing::code_page_932().lead_bytes;
  std::string two_byte;
  // 128 characters of two bytes make 256 bytes. Natively each 5C is a separator and the components
  // are one byte long, but under 932 it is a single component, one byte over the limit, which
  // shows that bytes are counted and not characters.
  for (int i = 0; i < 128; ++i) two_byte += "\x95\x5c";
  EXPECT_FALSE(is_too_long(two_byte));
  EXPECT_TRUE(is_too_long(two_byte, lead));
}

}  // namespace
}  // namespace tolv::platform
