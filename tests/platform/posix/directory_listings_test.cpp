#include "platform/posix/directory_listings.h"

#include <gtest/gtest.h>

#include "scratch_tree.h"

namespace tolv::platform::posix {
namespace {

using testing::ScratchTree;

std::optional<std::string> spelling(const Lookup& lookup) {
  if (lookup.presence != Presence::found) return std::nullopt;
  return lookup.spelling;
}

// No file is called AB, so the first match in byte order wins: Ab sorts before aB and ab. Case is
// ignored for ASCII letters alone, so \xc4 does not match \xe4.
TEST(DirectoryListings, FindsTheExactNameElseTheFirstMatchInByteOrder) {
  ScratchTree tree;
  for (const char* name : {"ab", "aB", "Ab", "b", "\xe4x"}) tree.file(std::string("d/") + name);
  // A budget too small to keep the listing gives the same answers.
  for (const std::size_t limit : {CacheBudget::kDefaultBytes, std::size_t{4}}) {
    CacheBudget budget(limit);
    DirectoryListings listings(budget);
    const struct {
      const char* name;
      std::optional<std::string> found;
    } cases[] = {
        {"AB", "Ab"},
        {"ab", "ab"},
        {"aB", "aB"},
        {"B", "b"},
        {"a", std::nullopt},
        {"abc", std::nullopt},
        {"\xc4X", std::nullopt},
        {"\xe4X", "\xe4x"},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(spelling(listings.look_up(tree.path("d"), c.name)), c.found)
          << c.name << " with budget " << limit;
      // Once read and kept, the listing answers alone.
      if (limit == CacheBudget::kDefaultBytes) {
        EXPECT_EQ(spelling(listings.look_up_kept(tree.path("d"), c.name)), c.found) << c.name;
      }
    }
    EXPECT_EQ(listings.look_up(tree.path("missing"), "ab").presence, Presence::absent);
    // A path that names a file counts as an absent directory.
    EXPECT_EQ(listings.look_up(tree.path("d/b"), "ab").presence, Presence::absent);
  }
}

TEST(DirectoryListings, DirectoriesBeyondTheBudgetAreReadAgain) {
  ScratchTree tree;
  tree.file("one/First");
  tree.file("two/Second");
  // Room for either listing, not for both.
  CacheBudget budget(CacheBudget::entry_cost(tree.path("one").size(), 64));
  DirectoryListings listings(budget);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(spelling(listings.look_up(tree.path("one"), "FIRST")), "First");
    EXPECT_EQ(spelling(listings.look_up(tree.path("two"), "SECOND")), "Second");
    // Checked after each pair, since the second listing must not push the total over the limit.
    EXPECT_LE(budget.used(), budget.limit());
  }
}

TEST(DirectoryListings, MissingDirectoriesCountAgainstTheBudget) {
  // What a missing directory keeps is its key: a run naming many of them
  // stays under the budget all the same.
  ScratchTree tree;
  CacheBudget budget(16 * 1024);
  DirectoryListings listings(budget);
  for (int i = 0; i < 2000; ++i) {
    const std::string directory = tree.path("nodir" + std::to_string(i));
    EXPECT_EQ(listings.look_up(directory, "x").presence, Presence::absent);
    ASSERT_LE(budget.used(), budget.limit());
  }
  // Without this, a cache that kept no misses, or did not charge for them, would pass.
  EXPECT_GT(budget.used(), 0u);
}

TEST(DirectoryListings, ALargeDirectoryKeepsAnswersNotItsListing) {
  ScratchTree tree;
  for (int i = 0; i < 400; ++i) tree.file("d/entry-" + std::to_string(1000000 + i));
  // The listing is over the share of the budget one directory may hold.
  CacheBudget budget(16 * 1024);
  DirectoryListings listings(budget);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(spelling(listings.look_up(tree.path("d"), "ENTRY-1000007")), "entry-1000007");
    EXPECT_EQ(listings.look_up(tree.path("d"), "X").presence, Presence::absent);
  }
  EXPECT_LT(budget.used(), 2 * 1024u);
  // Each name looked up is answered without reading the directory again;
  // one that was not is not known.
  EXPECT_EQ(spelling(listings.look_up_kept(tree.path("d"), "ENTRY-1000007")), "entry-1000007");
  EXPECT_EQ(listings.look_up_kept(tree.path("d"), "X").presence, Presence::absent);
  EXPECT_EQ(listings.look_up_kept(tree.path("d"), "ENTRY-1000008").presence, Presence::unknown);
}

TEST(DirectoryListings, ForgottenListingsSeeNewNames) {
  ScratchTree tree;
  tree.directory("d");
  CacheBudget budget;
  DirectoryListings listings(budget);
  EXPECT_EQ(listings.look_up(tree.path("d"), "NEW").presence, Presence::absent);
  tree.file("d/New");
  // The kept listing predates the file, so it still answers absent; forgetting it turns that into
  // unknown.
  EXPECT_EQ(listings.look_up_kept(tree.path("d"), "NEW").presence, Presence::absent);
  listings.forget_all();
  EXPECT_EQ(listings.look_up_kept(tree.path("d"), "NEW").presence, Presence::unknown);
  EXPECT_EQ(spelling(listings.look_up(tree.path("d"), "NEW")), "New");
  EXPECT_GT(budget.used(), 0u);
  listings.forget_all();
  // Forgetting must also give back what the listings were charged.
  EXPECT_EQ(budget.used(), 0u);
}

}  // namespace
}  // namespace tolv::platform::posix
