/*
 * Checks the sentences that explain how a configured name maps to a host path, or why it does not.
 * no_host_path_words gives the reason a name has no host path, and leading_separator_words
 * explains a name that starts with a single separator. Both take what they need from the host, so
 * the tests use EmulatingHost, whose public members are changed between calls, beside a plain
 * FakeHost that stands for Windows.
 */
#include <gtest/gtest.h>

#include "check/host_words.h"
#include "fake_host.h"

namespace tolv::check {
namespace {

// A native host as far as the report asks: drives looked up in a prefix,
// a current drive, and the host's own directories.
class EmulatingHost : public testing::FakeHost {
 public:
  std::optional<platform::DriveSearch> search =
      platform::DriveSearch{"/home/sysop/.wine/dosdevices", "HOME"};
  // The letter and the host directory it maps to; a letter of 0 stands for a current directory
  // that is on no mapped drive.
  platform::CurrentDrive drive{'F', "/srv/fido/f"};
  std::vector<std::string> host_directories;

  std::optional<platform::DriveSearch> drive_search() const override { return search; }
  std::optional<platform::CurrentDrive> current_drive() const override { return drive; }
  bool is_host_directory(const std::string& name) const override {
    // An exact comparison, so case counts here: /srv/fido/hold is found and /Srv/Fido/Hold would
    // not be.
    for (const std::string& each : host_directories) {
      if (each == name) return true;
    }
    return false;
  }
};

TEST(HostWords, WhyANameHasNoHostPath) {
  EmulatingHost native;
  native.add_drive('m');
  testing::FakeHost windows;
  EXPECT_EQ(no_host_path_words(native, "Q:\\Mail"),
            "drive Q: is not mapped: there is no q: in /home/sysop/.wine/dosdevices (the prefix "
            "from HOME)");
  EXPECT_EQ(no_host_path_words(windows, "Q:\\Mail"), "there is no drive Q:");
  // An empty search means that no prefix could be found, which needs other words than a missing q:
  // in a known prefix. The lower-case q: is still reported as Q:.
  native.search = platform::DriveSearch{};
  EXPECT_EQ(no_host_path_words(native, "q:mail"),
            "drive Q: is not mapped: neither WINEPREFIX nor HOME is set, so no drive is");
  // The spelling decides before the drive does, the same on both builds.
  for (const testing::FakeHost* host : {static_cast<testing::FakeHost*>(&native), &windows}) {
    // Drive M: is added to the native host only, and Q: to neither, yet the answers agree: the
    // spelling is judged before any drive is looked up.
    EXPECT_EQ(no_host_path_words(*host, "M:\\inc\\a|b.inc"),
              "it is a name Windows cannot have: it holds |");
    EXPECT_EQ(no_host_path_words(*host, "Q:\\inc\\NUL"),
              "NUL is a Windows device name, never a file or directory");
    EXPECT_EQ(no_host_path_words(*host, "\\\\hub\\fido\\akas.inc"),
              "it is a network (UNC) name, \\\\hub\\fido");
  }
}

TEST(HostWords, ALeadingSeparatorIsTheRootOfTheCurrentDrive) {
  EmulatingHost host;
  // Makes the written name a real host directory as well, which adds the closing advice to the
  // first sentence below. \mail\in is not in this list, so its sentence ends without it.
  host.host_directories = {"/srv/fido/hold"};
  EXPECT_EQ(leading_separator_words(host, "Hold", "/srv/fido/hold", false,
                                    std::string("/srv/fido/f/Srv/Fido/Hold")),
            "Hold /srv/fido/hold starts with /, which tolvctl reads as the root of the current "
            "drive, F: (/srv/fido/f): on this host that gives /srv/fido/f/Srv/Fido/Hold, which "
            "does not exist; /srv/fido/hold is also a directory of this host, which tolvctl does "
            "not look at: name it with its drive letter");
  EXPECT_EQ(leading_separator_words(host, "NetMail", "\\mail\\in", true,
                                    std::string("/srv/fido/f/mail/in")),
            "NetMail \\mail\\in starts with \\, which tolvctl reads as the root of the current "
            "drive, F: (/srv/fido/f): on this host that gives /srv/fido/f/mail/in, which exists");
  // With no mapped drive the host root is used, so the name and the host path are the same
  // directory. The advice stays, but its reason changes: the name works only while that remains
  // so.
  host.drive = platform::CurrentDrive{0, "/"};
  EXPECT_EQ(
      leading_separator_words(host, "Hold", "/srv/fido/hold", true, std::string("/srv/fido/hold")),
      "Hold /srv/fido/hold starts with /, which tolvctl reads as the root of the current "
      "drive; the current directory is on no mapped drive, so that is the host root /: on "
      "this host that gives /srv/fido/hold, which exists; /srv/fido/hold is also a "
      "directory of this host, but tolvctl finds it only while it runs on no mapped drive: "
      "name it with its drive letter");
  // No sentence at all for a name without a leading separator, nor for one with two, which is a
  // network name.
  EXPECT_EQ(leading_separator_words(host, "Hold", "mail\\hold", true, std::string("x")),
            std::nullopt);
  EXPECT_EQ(leading_separator_words(host, "Hold", "\\\\hub\\hold", false, std::nullopt),
            std::nullopt);
  // On the plain host even a single leading separator gets no sentence.
  const testing::FakeHost windows;
  EXPECT_EQ(leading_separator_words(windows, "Hold", "\\mail\\hold", true, std::string("x")),
            std::nullopt);
}

}  // namespace
}  // namespace tolv::check
