// A screen made of several monitors: the screen the program reads is the primary monitor,
// forms centre on it, and a point's monitor is the one that holds it, or the nearest.
#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/widgets/color_chooser.h"
#include "platform/widgets/menu_window.h"
#include "platform/winapi/window_calls.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};

// What a window system reports, made fit to use: cut to the screen, empty ones dropped, the
// order kept (the primary first), and the whole screen when nothing is left.
struct RulesCase {
  const char* name;
  std::vector<TRect> reported;
  std::vector<TRect> usable;
};

class MonitorRules : public ::testing::TestWithParam<RulesCase> {};

TEST_P(MonitorRules, CutToTheScreenPrimaryFirst) {
  EXPECT_EQ(UsableMonitors(GetParam().reported, {2048, 768}), GetParam().usable);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MonitorRules,
    ::testing::Values(
        RulesCase{"NoneIsTheWholeScreen", {}, {{0, 0, 2048, 768}}},
        RulesCase{"TwoInTheirOrder",
                  {{1024, 0, 2048, 768}, {0, 0, 1024, 768}},
                  {{1024, 0, 2048, 768}, {0, 0, 1024, 768}}},
        RulesCase{"BeyondTheScreenIsCut", {{-100, -50, 1024, 900}}, {{0, 0, 1024, 768}}},
        RulesCase{"EmptyAndOffScreenOnesGo",
                  {{5, 5, 5, 400}, {3000, 0, 4000, 768}, {1024, 0, 2048, 768}},
                  {{1024, 0, 2048, 768}}},
        RulesCase{"OnlyEmptyOnesIsTheWholeScreen", {{5, 5, 5, 5}}, {{0, 0, 2048, 768}}},
        RulesCase{"AFewAtMost", std::vector<TRect>(1000, TRect{0, 0, 10, 10}),
                  std::vector<TRect>(16, TRect{0, 0, 10, 10})}),
    [](const auto& info) { return std::string(info.param.name); });

// The monitor of a point: the first that holds it, else the nearest.
struct LookupCase {
  const char* name;
  TPoint point;
  TRect monitor;
};

const TRect kLeft{0, 0, 1024, 768};
const TRect kRight{1024, 0, 2048, 768};
const TRect kLowRight{1024, 768, 1624, 1368};  // below the right one, the left one's bottom open

class MonitorLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(MonitorLookup, HoldsThePointOrIsNearest) {
  EXPECT_EQ(MonitorHolding({kLeft, kRight, kLowRight}, GetParam().point), GetParam().monitor);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MonitorLookup,
    ::testing::Values(LookupCase{"OnTheLeft", {1023, 767}, kLeft},
                      LookupCase{"OnTheSeamsRightSide", {1024, 0}, kRight},
                      LookupCase{"BelowTheRight", {1500, 1000}, kLowRight},
                      LookupCase{"InTheGapNearerTheLeft", {1000, 780}, kLeft},
                      LookupCase{"InTheGapNearerTheLowRight", {1010, 1100}, kLowRight},
                      LookupCase{"FarOffAtTheLeft", {-2000000000, 300}, kLeft},
                      LookupCase{"FarOffBelow", {1200, 2000000000}, kLowRight}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole program on desks of several monitors: GetSystemMetrics reads the primary one, the
// About window and the chooser come up centred on it, and the tray's menu for the hidden
// clock opens at its corner.
struct DeskCase {
  const char* name;
  TSize screen;
  std::vector<TRect> monitors;  // the primary first
};

class Desk : public ::testing::TestWithParam<DeskCase> {};

TEST_P(Desk, TheProgramReadsThePrimaryMonitor) {
  const DeskCase& c = GetParam();
  TScenario s(kDay, c.screen);
  s.Display().monitors = c.monitors;
  ASSERT_TRUE(s.Start());
  const TRect primary =
      c.monitors.empty() ? TRect::FromSize(0, 0, c.screen.cx, c.screen.cy) : c.monitors.front();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), primary.Width());
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), primary.Height());

  s.ChooseFromMenu({20, 20}, "About");
  TAbout& a = s.About();
  ASSERT_TRUE(a.Visible());
  EXPECT_EQ(a.Left(), primary.left + (primary.Width() - a.Width()) / 2);
  EXPECT_EQ(a.Top(), primary.top + (primary.Height() - a.Height()) / 2);
  s.Click(s.On(a.TY));
  ASSERT_FALSE(a.Visible());

  TRect chooser;
  s.QueueMenuChoice({20, 20}, "LED Color");
  s.Display().WhenIdle([&] {
    if (auto* c = dynamic_cast<TColorChooser*>(Application->Windows().Focused())) {
      chooser = TRect::FromSize(c->Left(), c->Top(), c->Width(), c->Height());
    }
    s.Display().Key(TKey::kEscape);
  });
  s.OpenMenu({20, 20});
  ASSERT_FALSE(chooser.Empty());
  EXPECT_EQ(chooser.left, primary.left + (primary.Width() - chooser.Width()) / 2);
  EXPECT_EQ(chooser.top, primary.top + (primary.Height() - chooser.Height()) / 3);

  s.ChooseFromMenu({20, 20}, "Hide");
  ASSERT_FALSE(s.Main().Visible());
  const TRect menu = s.TrayMenuPlace();
  EXPECT_EQ(menu.right, primary.Width() - 100);
  EXPECT_EQ(menu.bottom, primary.Height() - 100);
}

INSTANTIATE_TEST_SUITE_P(Table, Desk,
                         ::testing::Values(DeskCase{"OneMonitor", {1024, 768}, {}},
                                           DeskCase{"TwoSideBySide", {2048, 768}, {kLeft, kRight}},
                                           DeskCase{
                                               "APrimaryOnTheRight", {2048, 768}, {kRight, kLeft}},
                                           DeskCase{"APrimaryBelow",
                                                    {1024, 1536},
                                                    {{0, 768, 1024, 1536}, {0, 0, 1024, 768}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::testing
