// The clock face after start-up: size, first refresh, ticks, and dragging.
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace quorvel::testing {
namespace {

TEST(Clock, FirstActivationSizesAndRefreshes) {
  TScenario s({1999, 12, 31, 10, 20, 30});
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(s.Main().Width(), 196);
  EXPECT_EQ(s.Main().Height(), 38);
  EXPECT_EQ(s.Main().Days->Caption(), "365");
  EXPECT_EQ(s.Main().HMS->Caption(), "13:39:29");
  EXPECT_EQ(Program.TrayFrame, 1);
  s.Tick();
  EXPECT_EQ(s.Main().HMS->Caption(), "13:39:29");  // 950 ms later: still the same second
  s.Tick();
  EXPECT_EQ(s.Main().HMS->Caption(), "13:39:28");
}

}  // namespace
}  // namespace quorvel::testing
