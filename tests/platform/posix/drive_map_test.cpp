#include "platform/posix/drive_map.h"

#include <gtest/gtest.h>

#include "platform/cache_budget.h"
#include "scratch_tree.h"

namespace tolv::platform::posix {
namespace {

using testing::ScratchTree;

// The prefix's dosdevices directory is looked for once: a drive mapped after
// the first question is not seen by the same map, and a prefix without the
// directory maps no drive.
TEST(DriveMap, AMissingDriveDirectoryIsTestedOnce) {
  ScratchTree tree;
  tree.directory("prefix");
  tree.directory("c-drive/work");
  CacheBudget budget;
  const DriveMap map(tree.path("prefix"), tree.path("c-drive/work"), budget);
  EXPECT_EQ(map.drive_root('c'), std::nullopt);
  EXPECT_EQ(map.map_path("C:\\Tolvane.Cfg"), std::nullopt);
  const auto relative = map.map_path("Tolvane.Cfg");
  ASSERT_TRUE(relative.has_value());
  EXPECT_EQ(*relative, tree.path("c-drive/work/Tolvane.Cfg"));

  tree.drive("prefix", 'c', "c-drive");
  EXPECT_EQ(map.drive_root('c'), std::nullopt);
  const DriveMap later(tree.path("prefix"), tree.path("c-drive/work"), budget);
  EXPECT_EQ(later.drive_root('c'), tree.path("prefix/dosdevices/c:"));
  EXPECT_EQ(later.map_path("C:\\Tolvane.Cfg"), tree.path("prefix/dosdevices/c:/Tolvane.Cfg"));
}

}  // namespace
}  // namespace tolv::platform::posix
