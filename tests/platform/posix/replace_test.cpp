// Replacing a host file: links written through or refused, and what the new
// file keeps of the old one.
#include "platform/posix/replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scratch_tree.h"

namespace tolv::platform::posix {
namespace {

using testing::ScratchTree;

// Three bytes with no terminating zero, so sizeof gives exactly the length to write.
const unsigned char kContent[] = {'n', 'e', 'w'};

// The target is stored as given, and the system resolves a relative one from the directory that
// holds the link, not from the root of the tree. A failed ASSERT leaves only this helper; the
// calling test goes on.
void link(const ScratchTree& tree, const std::string& name, const std::string& target) {
  ASSERT_EQ(::symlink(target.c_str(), tree.path(name).c_str()), 0) << name;
}

struct LinkCase {
  const char* label;
  // Both sides are relative, but to different places: {"data/hop", "../out.prm"} makes
  // tree/data/hop, whose target leads back up to tree/out.prm.
  std::vector<std::pair<const char*, const char*>> links;  // name -> target
  WriteStage stage;
  Failure failure;
  const char* written;  // the file that holds the new content, or nullptr
};

TEST(PosixReplace, LinksOfTheUserAreWrittenThrough) {
  const LinkCase cases[] = {
      {"relative",
       {{"out.prm", "data/real.prm"}},
       WriteStage::written,
       Failure::none,
       "data/real.prm"},
      {"chain",
       {{"out.prm", "data/hop"}, {"data/hop", "real.prm"}},
       WriteStage::written,
       Failure::none,
       "data/real.prm"},
      {"dangling",
       {{"out.prm", "data/created.prm"}},
       WriteStage::written,
       Failure::none,
       "data/created.prm"},
      {"to a directory",
       {{"out.prm", "data"}},
       WriteStage::open_failed,
       Failure::is_directory,
       nullptr},
      // A FIFO (like a device or a socket) would be taken away from the
      // programs that use it.
      {"to a FIFO",
       {{"out.prm", "data/hop"}, {"data/hop", "fifo"}},
       WriteStage::open_failed,
       Failure::not_regular,
       nullptr},
      {"loop",
       {{"out.prm", "data/hop"}, {"data/hop", "../out.prm"}},
       WriteStage::open_failed,
       Failure::other,
       nullptr},
  };
  // Each case gets its own tree, since a written case changes data/real.prm and the links would
  // clash with those of the case before.
  for (const LinkCase& c : cases) {
    ScratchTree tree;
    tree.file("data/real.prm", "old");
    ASSERT_EQ(::mkfifo(tree.path("data/fifo").c_str(), 0644), 0);
    for (const auto& [name, target] : c.links) link(tree, name, target);
    // The refusal asked for beforehand must agree with the failure of the write itself, and be
    // none where the write succeeds, even for a dangling link.
    EXPECT_EQ(host_replace_refusal(tree.path("out.prm")), c.failure) << c.label;
    const WriteOutcome outcome = replace_host_file(tree.path("out.prm"), kContent, sizeof kContent);
    EXPECT_EQ(outcome.stage, c.stage) << c.label;
    EXPECT_EQ(outcome.failure, c.failure) << c.label;
    // lstat looks at the link and not at its target, so a new file put in the place of out.prm
    // would show up here as a regular file.
    struct stat info {};
    EXPECT_EQ(::lstat(tree.path("out.prm").c_str(), &info), 0) << c.label;
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.label << ": the link itself was replaced";
    // A std::string cannot be made from nullptr, so a refused case becomes an empty name; the next
    // check then demands that data/real.prm is still old.
    const std::string written = c.written != nullptr ? c.written : "";
    if (!written.empty()) {
      EXPECT_EQ(tree.read(written), "new") << c.label;
    }
    if (written != "data/real.prm") {
      EXPECT_EQ(tree.read("data/real.prm"), "old") << c.label;
    }
    // rfind with position 0 can match only at the start, so 0 means that the name begins with the
    // prefix: a temporary file left behind, after success or refusal.
    for (const std::string& entry : tree.entries("data")) {
      EXPECT_NE(entry.rfind(".tolvctl-", 0), 0u) << c.label << ": " << entry;
    }
  }
}

TEST(PosixReplace, OnlyARegularFileIsReplaced) {
  ScratchTree tree;
  tree.directory("data");
  // Here the FIFO stands at the name itself, with no link in between.
  ASSERT_EQ(::mkfifo(tree.path("data/out.prm").c_str(), 0644), 0);
  EXPECT_EQ(host_replace_refusal(tree.path("data/out.prm")), Failure::not_regular);
  const WriteOutcome outcome =
      replace_host_file(tree.path("data/out.prm"), kContent, sizeof kContent);
  EXPECT_EQ(outcome.stage, WriteStage::open_failed);
  EXPECT_EQ(outcome.failure, Failure::not_regular);
  struct stat info {};
  ASSERT_EQ(::lstat(tree.path("data/out.prm").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(tree.entries("data"), std::vector<std::string>{"out.prm"});
}

TEST(PosixReplace, LinkOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  ScratchTree tree;
  tree.file("data/real.prm", "old");
  link(tree, "out.prm", "data/hop");
  link(tree, "data/hop", "real.prm");
  // lchown changes the link and not data/real.prm. It is the second link of the chain that belongs
  // to someone else, so looking at the owner of out.prm alone would not be enough.
  ASSERT_EQ(::lchown(tree.path("data/hop").c_str(), 65534, 65534), 0);
  EXPECT_EQ(host_replace_refusal(tree.path("out.prm")), Failure::untrusted_link);
  const WriteOutcome outcome = replace_host_file(tree.path("out.prm"), kContent, sizeof kContent);
  EXPECT_EQ(outcome.stage, WriteStage::open_failed);
  EXPECT_EQ(outcome.failure, Failure::untrusted_link);
  EXPECT_EQ(tree.read("data/real.prm"), "old");
  EXPECT_EQ(tree.entries("data"), (std::vector<std::string>{"hop", "real.prm"}));
}

TEST(PosixReplace, NewFileKeepsTheOldModeWhateverTheUmask) {
  ScratchTree tree;
  tree.file("out.prm", "old");
  // The mode is set by chmod because the umask does not apply to it, as it does to the mode given
  // when a file is created.
  ASSERT_EQ(::chmod(tree.path("out.prm").c_str(), 0664), 0);
  // Under this umask a file created with 0664 would end up as 0600, so the expected mode shows
  // that the old one was put back. The umask belongs to the whole process and is restored before
  // any check.
  const mode_t previous = ::umask(077);
  const WriteOutcome outcome = replace_host_file(tree.path("out.prm"), kContent, sizeof kContent);
  ::umask(previous);
  EXPECT_EQ(outcome.stage, WriteStage::written);
  struct stat info {};
  ASSERT_EQ(::stat(tree.path("out.prm").c_str(), &info), 0);
  // The mask drops the file type bits, which st_mode holds as well.
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(tree.read("out.prm"), "new");
}

}  // namespace
}  // namespace tolv::platform::posix
