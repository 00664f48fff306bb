// Two rules of the X11 backend that no window manager at hand shows: which focus changes are
// the program's own requests, and when keep-above yields to a rival that keeps coming back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "platform/core/focus_requests.h"
#include "platform/x11/x11_rivals.h"

namespace forms {
namespace {

constexpr Window kClock = 0x101;
constexpr Window kAbout = 0x202;
constexpr Window kOther = 0x303;  // another program's window

// One step: the program asks for `window` while the focus is on `focus_now`, or (`asked`
// false) the focus comes to `window`, and is news or not.
struct Step {
  bool asked;
  Window window;
  Window focus_now_or_news;  // asked: where the focus is; otherwise 1 when news, 0 when not
};
Step Ask(Window w, Window focus_now = kOther) {
  return {true, w, focus_now};
}
Step Comes(Window w, bool news) {
  return {false, w, news ? 1ul : 0ul};
}

struct FocusCase {
  const char* name;
  std::vector<Step> steps;
};

class FocusRequests : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusRequests, ReportOnlyWhatWasNotAskedFor) {
  TFocusRequests requests;
  int i = 0;
  for (const Step& step : GetParam().steps) {
    if (step.asked) {
      requests.Asked(step.window, step.focus_now_or_news);
    } else {
      EXPECT_EQ(!requests.Granted(step.window), step.focus_now_or_news == 1) << "step " << i;
    }
    ++i;
  }
}

std::vector<Step> ManyAskedThenAnswered(int count) {
  std::vector<Step> steps;
  for (int n = 0; n < count; ++n) steps.push_back(Ask(0x1000 + n));
  for (int n = 0; n < count; ++n) steps.push_back(Comes(0x1000 + n, false));
  return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FocusRequests,
    ::testing::Values(
        FocusCase{"TheUsersFocusIsNews", {Comes(kClock, true), Comes(kAbout, true)}},
        FocusCase{"AGrantedRequestIsNotNewsButTheNextFocusIs",
                  {Ask(kAbout), Comes(kAbout, false), Comes(kClock, true), Comes(kAbout, true)}},
        // The clock's activation brings up the About window in the same turn; a window
        // manager that grants each request in turn focuses both.
        FocusCase{"TwoAskedInOneTurnAndGrantedInTurn",
                  {Ask(kClock), Ask(kAbout), Comes(kClock, false), Comes(kAbout, false),
                   Comes(kClock, true)}},
        FocusCase{"TheLaterGrantSettlesTheEarlierRequest",
                  {Ask(kClock), Ask(kAbout), Comes(kAbout, false), Comes(kClock, true)}},
        // No focus change comes for a window that has the focus already, so its request
        // must not wait for one and swallow the user's next focus on it.
        FocusCase{"AskedWhileFocusedAlready",
                  {Ask(kAbout, kAbout), Comes(kClock, true), Comes(kAbout, true)}},
        FocusCase{"AskedTwiceIsAnsweredOnce",
                  {Ask(kAbout), Ask(kAbout), Comes(kAbout, false), Comes(kAbout, true)}},
        FocusCase{"AskedAgainAfterAnotherTheLaterOrderCounts",
                  {Ask(kAbout), Ask(kClock), Ask(kAbout), Comes(kClock, false),
                   Comes(kAbout, false), Comes(kAbout, true)}},
        FocusCase{"EightOnTheirWayAtOnce", ManyAskedThenAnswered(8)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FocusRequests, ANinthRequestForgetsTheOldest) {
  TFocusRequests requests;
  for (Window w = 1; w <= 9; ++w) requests.Asked(w, kOther);
  EXPECT_FALSE(requests.Granted(1));
  EXPECT_TRUE(requests.Granted(2));
}

TEST(FocusRequests, ForgottenAndClearedRequestsAnswerNothing) {
  TFocusRequests requests;
  requests.Asked(kClock, kOther);
  requests.Asked(kAbout, kOther);
  requests.Forget(kAbout);
  EXPECT_FALSE(requests.Granted(kAbout));
  EXPECT_FALSE(requests.Empty());
  requests.Clear();
  EXPECT_TRUE(requests.Empty());
  EXPECT_FALSE(requests.Granted(kClock));
}

// Comebacks of a rival at the given moments, and whether ours yield at each.
struct RivalCase {
  const char* name;
  std::vector<int64_t> at_ms;
  std::vector<bool> yields;
};

class Rival : public ::testing::TestWithParam<RivalCase> {};

TEST_P(Rival, IsFoughtFiveQuickRoundsThenLeftOnTop) {
  TX11Rival rival;
  const RivalCase& c = GetParam();
  ASSERT_EQ(c.at_ms.size(), c.yields.size());
  for (size_t i = 0; i < c.at_ms.size(); ++i) {
    EXPECT_EQ(rival.Yields(c.at_ms[i]), c.yields[i]) << "comeback " << i << " at " << c.at_ms[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Rival,
    ::testing::Values(
        RivalCase{"OneComebackIsFought", {5000}, {false}},
        RivalCase{"TheSixthQuickComebackWins",
                  {0, 100, 200, 300, 400, 500, 600, 700},
                  {false, false, false, false, false, true, true, true}},
        // A comeback a whole round after the last is a new start, not part of a fight.
        RivalCase{"APauseOfARoundStartsAfresh",
                  {0, 100, 200, 300, 400, 1400, 1500, 1600, 1700, 1800, 1900},
                  {false, false, false, false, false, false, false, false, false, false, true}},
        RivalCase{"JustUnderARoundStillCounts",
                  {0, 999, 1998, 2997, 3996, 4995},
                  {false, false, false, false, false, true}},
        RivalCase{"AtStartTheClockMayReadZero", {0}, {false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace forms
