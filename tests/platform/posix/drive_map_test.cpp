#include "platform/posix/drive_map.h"

#include <gtest/gtest.h>

#include "scratch_tree.h"

namespace tolv::platform {
namespace {

using testing::ScratchTree;

// The prefix's dosdevices directory is looked for once: a drive mapped after
// the first question is not seen by the same map, and a prefix without the
// directory maps no drive, current or named.
TEST(DriveMap, AMissingDriveDirectoryIsTestedOnce) {
  ScratchTree tree;
  tree.directory("prefix");
  tree.directory("c-drive/work");
  const DriveMap map(tree.path("prefix"), tree.path("c-drive/work"));
  EXPECT_EQ(map.drive_root('c'), std::nullopt);
  EXPECT_EQ(map.map_path("C:\\Tolvane.Cfg"), std::nullopt);
  const auto relative = map.map_path("Tolvane.Cfg");
  ASSERT_TRUE(relative.has_value());
  EXPECT_EQ(*relative, tree.path("c-drive/work/Tolvane.Cfg"));

  tree.drive("prefix", 'c', "c-drive");
  EXPECT_EQ(map.drive_root('c'), std::nullopt);
  const DriveMap later(tree.path("prefix"), tree.path("c-drive/work"));
  EXPECT_EQ(later.drive_root('c'), tree.path("prefix/dosdevices/c:"));
  EXPECT_EQ(later.map_path("Tolvane.Cfg"), tree.path("prefix/dosdevices/c:/work/Tolvane.Cfg"));
}

}  // namespace
}  // namespace tolv::platform
