/*
 * Checks that address fields held as signed 16-bit numbers print unsigned, so that -1 reads 65535
 * and -32768 reads 32768.
 */
#include "state/conversion_state.h"

#include <gtest/gtest.h>

namespace tolv {
namespace {

TEST(NodeAddress, PrintedUnsigned) {
  EXPECT_EQ(format_address({1, -1, -1, 0}), "1:65535/65535.0");
  EXPECT_EQ(format_address({2, 250, 300, 12}), "2:250/300.12");
  EXPECT_EQ(format_address({-32768, 32767, 0, 1}), "32768:32767/0.1");
}

}  // namespace
}  // namespace tolv
