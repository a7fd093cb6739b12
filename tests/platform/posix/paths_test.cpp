/*
 * Checks how a path is shortened against the noted process directory: a name is cut only at a
 * whole directory name, so /srv/fido does not match /srv/fidonet, and the directory itself becomes
 * a dot.
 */
#include "platform/posix/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace tolv::platform::posix {
namespace {

TEST(SystemName, NamesBelowTheCurrentDirectoryAreGivenRelativeToIt) {
  const struct {
    const char* directory;
    const char* path;
    const char* given;
  } cases[] = {
      {"/srv/fido", "/srv/fido/Tolvane.Cfg", "Tolvane.Cfg"},
      {"/srv/fido/", "/srv/fido/mail/netmail/", "mail/netmail/"},
      {"/srv/fido", "/srv/fido", "."},
      {"/srv/fido", "/srv/fido/", "."},
      {"/srv/fido", "/srv/fidonet/x", "/srv/fidonet/x"},
      {"/srv/fido", "/srv/x", "/srv/x"},
      {"/srv/fido", "relative/x", "relative/x"},
      // The root gains nothing, and no directory noted leaves every name.
      {"/", "/srv/x", "/srv/x"},
      {"", "/srv/fido/x", "/srv/fido/x"},
  };
  for (const auto& c : cases) {
    note_process_directory(c.directory);
    const std::string path = c.path;
    EXPECT_STREQ(system_name(path), c.given) << c.directory << " " << c.path;
  }
  // The noted directory outlives the test, so it is cleared to let later tests see names
  // unshortened.
  note_process_directory("");
}

}  // namespace
}  // namespace tolv::platform::posix
