// The real POSIX host against a scratch tree: drives in a scratch prefix,
// names found ignoring case, and what each failure is called.
#include "platform/posix/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "scratch_tree.h"

namespace tolv::platform::posix {
namespace {

using testing::ScratchTree;

// Gathers the content in pieces of up to 64 bytes. A negative count ends the loop just as the zero
// at the end does, so a read error shows up as content that is too short.
std::string read_all(InputFile& file) {
  std::string content;
  char buffer[64];
  for (std::ptrdiff_t got; (got = file.read(buffer, sizeof buffer)) > 0;) {
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

// rfind with position 0 can match at the very start alone, which makes it a prefix test:
// "x.tolvctl-1" does not count as a temporary, ".tolvctl-1" does.
bool no_temporary_in(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (name.rfind(".tolvctl-", 0) == 0) return false;
  }
  return true;
}

// perm_options::remove clears the three write bits and leaves the others as they are, so mode 644
// becomes 444 and the file can still be read back afterwards.
void make_read_only(const std::string& path) {
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

// Drive m: holds top.cfg and the current directory work; n: holds other.cfg;
// d: is the host's /dev, for a device where a file is wanted.
class PosixHostTest : public ::testing::Test {
 protected:
  // The host comes last, once the drive links and files are in place, because a drive directory or
  // a listing may be read once and then remembered.
  PosixHostTest() {
    tree_.drive("prefix", 'm', "mdrive");
    tree_.drive("prefix", 'n', "ndrive");
    // Creating a symlink does not create its parent, so this has to follow the drive calls, which
    // set up dosdevices.
    std::filesystem::create_directory_symlink("/dev", tree_.path("prefix/dosdevices/d:"));
    tree_.file("mdrive/top.cfg", "top");
    tree_.file("mdrive/work/Mixed.TXT", "mixed");
    // These three need a file system that tells case apart; otherwise they would be one file. In
    // byte order they run DUP, Dup, dup.
    tree_.file("mdrive/work/dup", "lower");
    tree_.file("mdrive/work/Dup", "title");
    tree_.file("mdrive/work/DUP", "upper");
    tree_.file("mdrive/work/inc1", "inc1");
    // This file and the next are really on disk, so when a test sees them refused, the reason is
    // the rule on names and not a missing file.
    tree_.file("mdrive/work/con", "a plain file named like a device");
    tree_.file("mdrive/work/a|b", "a name Windows cannot have");
    tree_.directory("mdrive/work/sub");
    tree_.file("ndrive/other.cfg", "other");
    host_ = make_host(tree_.path("mdrive/work"));
  }

  // The block holds WINEPREFIX and nothing else, so HOME has no part in where the drives are
  // found.
  std::unique_ptr<SystemHost> make_host(const std::string& cwd) const {
    return make_posix_host({"WINEPREFIX=" + tree_.path("prefix")}, cwd);
  }

  // Host paths are shown with the drive link resolved.
  std::string m(const std::string& rest) const { return tree_.path("mdrive") + rest; }
  // Names below the current directory are found from it.
  std::string work(const std::string& rest) const { return tree_.path("mdrive/work") + rest; }
  std::string n(const std::string& rest) const { return tree_.path("ndrive") + rest; }

  // Members are destroyed in reverse order, so the host goes before the tree it works in. Keep
  // tree_ declared first.
  ScratchTree tree_;
  std::unique_ptr<SystemHost> host_;
};

TEST_F(PosixHostTest, MapsDriveLetterPaths) {
  const struct {
    const char* path;
    std::optional<std::string> host;
  } cases[] = {
      {"m:\\top.cfg", m("/top.cfg")},
      {"M:/WORK/mixed.txt", m("/work/Mixed.TXT")},
      {"mixed.txt", work("/Mixed.TXT")},
      // The exact spelling first, else the first match in byte order.
      {"dup", work("/dup")},
      {"Dup", work("/Dup")},
      {"dUP", work("/DUP")},
      // .. stops at the drive's root.
      {"..\\..\\..\\top.cfg", m("/top.cfg")},
      {"m:\\..\\top.cfg", m("/top.cfg")},
      // Rooted names and X:name: the current drive is m:.
      {"\\top.cfg", m("/top.cfg")},
      {"m:mixed.txt", work("/Mixed.TXT")},
      {"n:other.cfg", n("/other.cfg")},
      {"m:\\top.cfg. .", m("/top.cfg")},
      {"sub\\", work("/sub/")},
      {"New.Prm", work("/New.Prm")},
      {"q:\\top.cfg", std::nullopt},
      {"\\\\server\\share\\top.cfg", std::nullopt},
      {"con", std::nullopt},
      {"a|b", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host_->host_path(c.path), c.host) << c.path;
  }
}

// The failures split what host_path reports alike as nullopt: an unmapped drive and a forbidden
// character are not_found, as a missing file would be, while a device name is not_regular.
TEST_F(PosixHostTest, OpensInputsOrSaysWhyNot) {
  const struct {
    const char* path;
    Failure failure;
    const char* content;
  } cases[] = {
      {"m:\\top.cfg", Failure::none, "top"},
      {"MIXED.TXT", Failure::none, "mixed"},
      {"inc1", Failure::none, "inc1"},
      {"missing.cfg", Failure::not_found, nullptr},
      {"q:\\top.cfg", Failure::not_found, nullptr},
      {"sub", Failure::not_regular, nullptr},
      {"d:\\null", Failure::not_regular, nullptr},
      // Devices, whether or not a file of the name is there.
      {"con", Failure::not_regular, nullptr},
      {"Con.Inc", Failure::not_regular, nullptr},
      {"a|b", Failure::not_found, nullptr},
      // A name ending in a separator is never opened as a file.
      {"inc1\\", Failure::not_found, nullptr},
      {"inc1/", Failure::not_found, nullptr},
      {"inc1.\\", Failure::not_found, nullptr},
  };
  for (const auto& c : cases) {
    OpenedInput opened = host_->open_input(c.path);
    EXPECT_EQ(opened.failure, c.failure) << c.path;
    EXPECT_EQ(opened.file != nullptr, c.content != nullptr) << c.path;
    // A null on one side alone has been reported by the line before; this guard keeps that
    // mismatch from becoming a null dereference.
    if (opened.file && c.content) {
      EXPECT_EQ(read_all(*opened.file), c.content) << c.path;
    }
  }
}

TEST_F(PosixHostTest, OneFileHasOneIdentityHoweverSpelled) {
  const OpenedInput first = host_->open_input("mixed.txt");
  // This goes into work, back up to the root, into work again by another case, and ends with a dot
  // that is dropped, so it arrives at the same Mixed.TXT.
  const OpenedInput second = host_->open_input("m:\\work\\..\\WORK\\MIXED.TXT.");
  const OpenedInput other = host_->open_input("\\top.cfg");
  // ASSERT and not EXPECT, since the lines below dereference all three files.
  ASSERT_TRUE(first.file && second.file && other.file);
  EXPECT_TRUE(first.file->identity() == second.file->identity());
  EXPECT_FALSE(first.file->identity() == other.file->identity());
}

TEST_F(PosixHostTest, UnreadableInputIsPermissionDenied) {
  tree_.file("mdrive/work/locked.cfg", "x");
  const std::string locked = tree_.path("mdrive/work/locked.cfg");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // The mode does not stop a privileged user, so the test tries the open itself instead of
  // guessing from the user id.
  if (std::ifstream(locked).is_open()) GTEST_SKIP() << "this user may read a file of mode 000";
  EXPECT_EQ(host_->open_input("locked.cfg").failure, Failure::permission_denied);
}

TEST_F(PosixHostTest, TellsEntriesAndDirectories) {
  const struct {
    const char* path;
    bool exists;
    bool directory;
  } cases[] = {
      {"sub", true, true},        {"SUB\\", true, true},     {"m:\\", true, true},
      {"mixed.txt", true, false}, {"missing", false, false}, {"inc1\\", false, false},
      {"con", true, false},       {"aux.txt", true, false},  {"a|b", false, false},
      {"q:\\", false, false},     {"q:\\sub", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host_->entry_exists(c.path), c.exists) << c.path;
    EXPECT_EQ(host_->is_directory(c.path), c.directory) << c.path;
  }
  EXPECT_TRUE(host_->drive_exists('m'));
  EXPECT_TRUE(host_->drive_exists('N'));
  EXPECT_FALSE(host_->drive_exists('q'));
}

// The directory elsewhere lies beside mdrive and ndrive, below neither, so no mapped drive holds
// it. A rooted name such as \etc then starts from the host's own root.
TEST_F(PosixHostTest, OutsideEveryDriveTheHostRootIsTheDrive) {
  tree_.file("elsewhere/x.cfg", "x");
  const auto host = make_host(tree_.path("elsewhere"));
  EXPECT_EQ(host->host_path("x.cfg"), tree_.path("elsewhere/x.cfg"));
  EXPECT_EQ(host->host_path("\\etc"), "/etc");
}

// A character array without a terminating zero, so sizeof gives exactly the 3 bytes to be written.
const unsigned char kContent[] = {'n', 'e', 'w'};

// The write must land on the existing Mixed.TXT. A second file under the spelling asked for would
// leave two names that match each other, hence the count of MIXED.TXT.
TEST_F(PosixHostTest, ReplacesTheFileOfAnySpelling) {
  const WriteOutcome outcome = host_->replace_file("MIXED.TXT", kContent, sizeof kContent);
  EXPECT_EQ(outcome.stage, WriteStage::written);
  EXPECT_EQ(outcome.failure, Failure::none);
  EXPECT_EQ(tree_.read("mdrive/work/Mixed.TXT"), "new");
  const auto names = tree_.entries("mdrive/work");
  EXPECT_EQ(std::count(names.begin(), names.end(), "MIXED.TXT"), 0);
  EXPECT_TRUE(no_temporary_in(names));
}

TEST_F(PosixHostTest, AFileWrittenIsFoundAfterwardsInAnyCase) {
  // The lookup reads the directory before the file is there.
  EXPECT_EQ(host_->host_path("NEW.PRM"), work("/NEW.PRM"));
  ASSERT_EQ(host_->replace_file("New.Prm", kContent, sizeof kContent).stage, WriteStage::written);
  // A listing kept from the first lookup would still lack the new file and answer /NEW.PRM, so the
  // replacement has to make the host see the directory afresh.
  EXPECT_EQ(host_->host_path("NEW.PRM"), work("/New.Prm"));
  EXPECT_TRUE(host_->entry_exists("new.prm"));
  ASSERT_EQ(host_->replace_file("NEW.PRM", kContent, sizeof kContent).stage, WriteStage::written);
  // The second write, under another case, went to New.Prm again: one entry was added to the eight
  // from the constructor. The comparison depends on order, and the names are listed in byte order,
  // capitals first.
  EXPECT_EQ(tree_.entries("mdrive/work"),
            (std::vector<std::string>{"DUP", "Dup", "Mixed.TXT", "New.Prm", "a|b", "con", "dup",
                                      "inc1", "sub"}));
}

// Each of these must stop at the open stage, with no temporary left in the directory and none
// reported as left over.
TEST_F(PosixHostTest, RefusedReplacementsLeaveNoTemporary) {
  tree_.file("mdrive/work/readonly.prm", "old");
  // On POSIX a rename over a file needs write permission on the directory, not on the file, so the
  // file's mode would not stop the replacement by itself; the host has to look at it.
  make_read_only(tree_.path("mdrive/work/readonly.prm"));
  const struct {
    const char* path;
    WriteStage stage;
    Failure failure;
  } cases[] = {
      {"sub", WriteStage::open_failed, Failure::is_directory},
      {"readonly.prm", WriteStage::open_failed, Failure::read_only},
      {"missing\\x.prm", WriteStage::open_failed, Failure::not_found},
      {"q:\\x.prm", WriteStage::open_failed, Failure::not_found},
      {"nul", WriteStage::open_failed, Failure::not_regular},
      {"a|b", WriteStage::open_failed, Failure::not_found},
  };
  for (const auto& c : cases) {
    const WriteOutcome outcome = host_->replace_file(c.path, kContent, sizeof kContent);
    EXPECT_EQ(outcome.stage, c.stage) << c.path;
    EXPECT_EQ(outcome.failure, c.failure) << c.path;
    EXPECT_TRUE(outcome.leftover_temporary.empty()) << c.path;
    EXPECT_TRUE(no_temporary_in(tree_.entries("mdrive/work"))) << c.path;
  }
  EXPECT_EQ(tree_.read("mdrive/work/readonly.prm"), "old");
  EXPECT_EQ(tree_.read("mdrive/work/a|b"), "a name Windows cannot have");
}

// The question is answered without touching the tree, and the answer is
// what the replacement then reports at its open stage.
TEST_F(PosixHostTest, RefusalIsForeseenWithoutWriting) {
  tree_.file("mdrive/work/readonly.prm", "old");
  make_read_only(tree_.path("mdrive/work/readonly.prm"));
  const struct {
    const char* path;
    Failure refusal;
  } cases[] = {
      {"readonly.prm", Failure::read_only}, {"READONLY.PRM", Failure::read_only},
      {"sub", Failure::is_directory},       {"missing\\x.prm", Failure::not_found},
      {"q:\\x.prm", Failure::not_found},    {"nul", Failure::not_regular},
      {"mixed.txt", Failure::none},         {"sub\\New.Prm", Failure::none},
  };
  for (const auto& c : cases) {
    // Taken anew in each round, because the rounds that expect Failure::none really write and may
    // change the directory for the next one.
    const std::vector<std::string> before = tree_.entries("mdrive/work");
    EXPECT_EQ(host_->replace_refusal(c.path), c.refusal) << c.path;
    EXPECT_EQ(tree_.entries("mdrive/work"), before) << c.path;
    // This holds in every round because sub\New.Prm is the last case and is written after this
    // check. A case added behind it would find sub no longer empty.
    EXPECT_EQ(tree_.entries("mdrive/work/sub"), std::vector<std::string>{}) << c.path;
    const WriteOutcome outcome = host_->replace_file(c.path, kContent, sizeof kContent);
    EXPECT_EQ(outcome.stage,
              c.refusal == Failure::none ? WriteStage::written : WriteStage::open_failed)
        << c.path;
    // One comparison serves both outcomes, since a replacement that succeeds reports Failure::none
    // too.
    EXPECT_EQ(outcome.failure, c.refusal) << c.path;
  }
  EXPECT_EQ(tree_.read("mdrive/work/readonly.prm"), "old");
}

TEST_F(PosixHostTest, DirectoryThatTakesNoNewFileIsForeseen) {
  tree_.directory("mdrive/work/locked");
  // Without an option the permissions are replaced, giving mode 500: the directory can be listed
  // and entered, but no entry can be created in it. The obstacle is therefore the directory and
  // not a target file.
  std::filesystem::permissions(
      tree_.path("mdrive/work/locked"),
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (std::ofstream(tree_.path("mdrive/work/locked/probe")).is_open()) {
    GTEST_SKIP() << "this user may create files in a directory of mode 500";
  }
  EXPECT_EQ(host_->replace_refusal("locked\\Tolvane.Prm"), Failure::permission_denied);
  EXPECT_EQ(host_->replace_file("locked\\Tolvane.Prm", kContent, sizeof kContent).failure,
            Failure::permission_denied);
}

// Each candidate prefix maps m: to a directory of its own, so the path that comes back tells which
// variable was used. In the last case neither name is spelled exactly, no prefix is found and m:
// maps to nothing.
TEST(PosixHostEnvironment, WinePrefixAndHomeByTheirExactNames) {
  ScratchTree tree;
  tree.drive("lower", 'm', "lower-drive");
  tree.drive("upper", 'm', "upper-drive");
  tree.drive("home-upper/.wine", 'm', "home-drive");
  const std::string upper = tree.path("upper-drive/x");
  const std::string home = tree.path("home-drive/x");
  const struct {
    EnvironmentBlock environment;
    std::optional<std::string> mapped;
  } cases[] = {
      // A case-blind scan would find the lower-case name first.
      {{"wineprefix=" + tree.path("lower"), "WINEPREFIX=" + tree.path("upper")}, upper},
      {{"home=" + tree.path("lower"), "HOME=" + tree.path("home-upper")}, home},
      // An empty WINEPREFIX stands for none.
      {{"WINEPREFIX=", "HOME=" + tree.path("home-upper")}, home},
      {{"wineprefix=" + tree.path("lower"), "Home=" + tree.path("home-upper")}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto host = make_posix_host(c.environment, tree.root());
    EXPECT_EQ(host->host_path("m:\\x"), c.mapped) << ::testing::PrintToString(c.environment);
  }
}

TEST_F(PosixHostTest, TellsAReportWhereDrivesAreAndWhichIsCurrent) {
  EXPECT_EQ(host_->drive_search()->directory, tree_.path("prefix/dosdevices"));
  EXPECT_EQ(host_->drive_search()->variable, "WINEPREFIX");
  // The link is named with a small m, but the letter is reported as a capital.
  EXPECT_EQ(host_->current_drive()->letter, 'M');
  EXPECT_EQ(host_->current_drive()->root, tree_.path("mdrive"));
  tree_.directory("elsewhere");
  const auto outside = make_host(tree_.path("elsewhere"));
  // Letter 0 stands for no drive: the current directory is under none of the mapped ones.
  EXPECT_EQ(outside->current_drive()->letter, 0);
  EXPECT_EQ(outside->current_drive()->root, "/");
  // A path below the current directory is shortened to be relative to it; one outside, even on the
  // same drive, stays absolute.
  EXPECT_EQ(host_->editor_path(m("/work/sub/x.inc")), "sub/x.inc");
  EXPECT_EQ(host_->editor_path(m("/top.cfg")), m("/top.cfg"));
  // A host name as it stands, not as a drive-letter path.
  EXPECT_TRUE(host_->is_host_directory(tree_.path("mdrive/work/sub")));
  EXPECT_FALSE(host_->is_host_directory(tree_.path("mdrive/work/con")));
  // Nothing was created under home, so the search names the place it would look in, whether or not
  // it is there.
  const auto from_home = make_posix_host({"HOME=" + tree_.path("home")}, tree_.root());
  EXPECT_EQ(from_home->drive_search()->directory, tree_.path("home/.wine/dosdevices"));
  EXPECT_EQ(from_home->drive_search()->variable, "HOME");
  const auto neither = make_posix_host({}, tree_.root());
  EXPECT_EQ(neither->drive_search()->directory, "");
}

// Unlike WINEPREFIX and HOME, these names match in any case, and the first match in the block
// wins: TOLVANE gives "first" although a later entry is spelled exactly so. An empty value is
// still a value, whereas an entry without an equals sign defines no variable.
TEST(PosixHostEnvironment, ProgramVariablesIgnoreCase) {
  const auto host = make_posix_host({"Tolvane=first", "TOLVANE=second", "EMPTY=", "NOEQUALS"}, "/");
  EXPECT_EQ(host->environment("TOLVANE"), "first");
  EXPECT_EQ(host->environment("empty"), "");
  EXPECT_EQ(host->environment("NOEQUALS"), std::nullopt);
  EXPECT_EQ(host->environment("MISSING"), std::nullopt);
}

}  // namespace
}  // namespace tolv::platform::posix
