/*
 * Checks that relative_below shortens a path to the part below a directory, and returns it
 * unchanged when it does not lie below.
 */
#include "platform/relative_name.h"

#include <gtest/gtest.h>

namespace tolv::platform {
namespace {

TEST(RelativeName, BelowTheCurrentDirectoryOnlyAndNeverWithDotDot) {
  // The flag decides whether case is ignored when the directory is compared.
  const PathRules posix{'/', false};
  const PathRules windows{'\\', true};
  // The match must end at a separator, or /srv/fidonet would pass as below /srv/fido. The
  // directory itself stays whole, as does any path when the directory is empty. The shortened name
  // keeps the path's own case.
  const struct {
    const char* directory;
    const char* path;
    PathRules rules;
    const char* shown;
  } cases[] = {
      {"/srv/fido", "/srv/fido/Tolvane.Cfg", posix, "Tolvane.Cfg"},
      {"/srv/fido/", "/srv/fido/inc/dirs.inc", posix, "inc/dirs.inc"},
      {"/srv/fido", "/srv/fidonet/Tolvane.Cfg", posix, "/srv/fidonet/Tolvane.Cfg"},
      {"/srv/fido", "/srv/Tolvane.Cfg", posix, "/srv/Tolvane.Cfg"},
      {"/srv/fido", "/srv/fido", posix, "/srv/fido"},
      {"/srv/Fido", "/srv/fido/Tolvane.Cfg", posix, "/srv/fido/Tolvane.Cfg"},
      {"/", "/etc/Tolvane.Cfg", posix, "etc/Tolvane.Cfg"},
      {"", "/srv/fido/Tolvane.Cfg", posix, "/srv/fido/Tolvane.Cfg"},
      {"C:\\Fido", "c:\\fido\\Inc\\Akas.Inc", windows, "Inc\\Akas.Inc"},
      {"C:\\", "C:\\Tolvane.Cfg", windows, "Tolvane.Cfg"},
      {"C:\\Fido", "D:\\Fido\\Tolvane.Cfg", windows, "D:\\Fido\\Tolvane.Cfg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(relative_below(c.directory, c.path, c.rules), c.shown)
        << c.directory << " " << c.path;
  }
}

}  // namespace
}  // namespace tolv::platform
