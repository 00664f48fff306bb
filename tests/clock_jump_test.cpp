// The system clock set forward or back, and a suspend: the next refresh shows the new
// local time, and the 950 ms ticks go on at their cadence, without a burst after a jump and
// without a gap longer than one interval.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/harness.h"

namespace quorvel::testing {
namespace {

struct JumpCase {
  const char* name;
  TLocalTime to;     // the local clock after the jump
  bool suspend;      // the monotonic clock jumps too, while the program sleeps
  const char* days;  // the next refresh's day count
  const char* hms;
};

class ClockJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(ClockJump, TheNextRefreshFollowsAndTheCadenceHolds) {
  const JumpCase& c = GetParam();
  TScenario s({1999, 6, 15, 12, 0, 0});
  ASSERT_TRUE(s.Start());
  std::vector<int64_t> ticks;
  auto tick = s.Main().Timer->OnTimer;
  s.Main().Timer->OnTimer = [&](TObject* sender) {
    ticks.push_back(s.Display().MonotonicMs());
    tick(sender);
  };
  s.Advance(5000);
  if (c.suspend) {
    // Asleep: neither clock is looked at until the machine wakes, hours later.
    s.Display().Advance(6 * 3600 * 1000);
  }
  s.Display().SetLocalTime(c.to);
  const size_t before = ticks.size();
  s.Advance(950);
  EXPECT_EQ(s.Main().Days->Caption(), c.days);
  EXPECT_EQ(s.Main().HMS->Caption(), c.hms);
  s.Advance(9500 - 950);
  // One tick on waking, then the cadence: ten ticks in 9.5 s, not a burst to catch up.
  EXPECT_EQ(ticks.size() - before, 10u);
  int64_t widest = 0;
  for (size_t i = before + 1; i < ticks.size(); ++i) {
    widest = std::max(widest, ticks[i] - ticks[i - 1]);
  }
  EXPECT_LE(widest, 950 + 50);  // the harness steps the clock by 50 ms
}

// 15 June 1999, noon, target 2001: 561 days; 11:59:59 left in the day.
INSTANTIATE_TEST_SUITE_P(
    Table, ClockJump,
    ::testing::Values(
        JumpCase{"ForwardHours", {1999, 6, 15, 17, 0, 10}, false, "561", "06:59:49"},
        JumpCase{"ForwardDays", {1999, 6, 18, 12, 0, 10}, false, "558", "11:59:49"},
        JumpCase{"BackDays", {1999, 6, 12, 12, 0, 10}, false, "564", "11:59:49"},
        JumpCase{"BackIntoTheDayBefore", {1999, 6, 14, 23, 0, 10}, false, "562", "00:59:49"},
        JumpCase{"SuspendAndResume", {1999, 6, 15, 18, 0, 10}, true, "561", "05:59:49"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::testing
