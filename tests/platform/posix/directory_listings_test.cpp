#include "platform/posix/directory_listings.h"

#include <gtest/gtest.h>

#include "scratch_tree.h"

namespace tolv::platform {
namespace {

using testing::ScratchTree;

TEST(DirectoryListings, FindsTheFirstMatchInByteOrder) {
  ScratchTree tree;
  for (const char* name : {"ab", "aB", "Ab", "b", "\xe4x"}) tree.file(std::string("d/") + name);
  // A budget too small to keep the listing gives the same answers.
  for (const std::size_t budget : {DirectoryListings::kDefaultBudget, std::size_t{4}}) {
    DirectoryListings listings(budget);
    const struct {
      const char* name;
      std::optional<std::string> found;
    } cases[] = {
        {"AB", "Ab"},        {"ab", "Ab"},          {"B", "b"},
        {"a", std::nullopt}, {"abc", std::nullopt}, {"\xc4X", std::nullopt},
        {"\xe4X", "\xe4x"},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(listings.find_ignoring_case(tree.path("d"), c.name), c.found)
          << c.name << " with budget " << budget;
    }
    EXPECT_EQ(listings.find_ignoring_case(tree.path("missing"), "ab"), std::nullopt);
  }
}

TEST(DirectoryListings, DirectoriesBeyondTheBudgetAreReadAgain) {
  ScratchTree tree;
  tree.file("one/First");
  tree.file("two/Second");
  // Room for either listing, not for both.
  DirectoryListings listings(24);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(listings.find_ignoring_case(tree.path("one"), "FIRST"), "First");
    EXPECT_EQ(listings.find_ignoring_case(tree.path("two"), "SECOND"), "Second");
  }
}

TEST(DirectoryListings, ForgottenListingsSeeNewNames) {
  ScratchTree tree;
  tree.directory("d");
  DirectoryListings listings;
  EXPECT_EQ(listings.find_ignoring_case(tree.path("d"), "NEW"), std::nullopt);
  tree.file("d/New");
  listings.forget_all();
  EXPECT_EQ(listings.find_ignoring_case(tree.path("d"), "NEW"), "New");
}

}  // namespace
}  // namespace tolv::platform
