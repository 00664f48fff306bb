// The About window: opening, closing by a click anywhere, and what a visit does to On Top.
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};

bool Above(TScenario& s) {
  return s.Display().Surface(s.Main().Handle())->above;
}

TEST(About, OpensCentredOnceAndStaysWhereItWasLeft) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  EXPECT_FALSE(s.About().Visible());
  s.ChooseFromMenu({20, 20}, "About");
  TAbout& a = s.About();
  ASSERT_TRUE(a.Visible());
  EXPECT_EQ(a.Caption(), "About Quorvel");
  EXPECT_EQ(a.ClientWidth(), 435);
  EXPECT_EQ(a.ClientHeight(), 167);
  EXPECT_EQ(a.Left(), (1024 - a.Width()) / 2);
  EXPECT_EQ(a.Top(), (768 - a.Height()) / 2);
  EXPECT_EQ(Application->Windows().Focused(), &a);
  // The user moves it; "About" again brings it to the front where it is.
  s.Display().MoveByUser(a.Handle(), {40, 50});
  s.Process();
  s.ChooseFromMenu({20, 20}, "About");
  EXPECT_EQ(a.Left(), 40);
  s.Click(s.On(a.TY));
  EXPECT_FALSE(a.Visible());
  s.ChooseFromMenu({20, 20}, "About");
  EXPECT_EQ(a.Left(), 40);
  EXPECT_EQ(a.Top(), 50);
}

TEST(About, ShowsItsTextsWithTheRequestWrappedOnTwoLines) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  TAbout& a = s.About();
  EXPECT_EQ(a.Title->Caption(), "Quorvel, V1.0");
  EXPECT_EQ(a.Label1->Caption(), "Brevantis.");
  EXPECT_EQ(a.TY->Caption(),
            "We thoroughly enjoyed creating this product.  If you enjoy using it, please send $5 "
            "US to the address below.");
  EXPECT_EQ(a.TY->Lines().size(), 2u);
  EXPECT_EQ(a.TY->Width(), 337);
  EXPECT_EQ(a.TY->Height(), 25);
}

// A click on any of the seven controls or on the bare window runs the click handler once.
// With the clock hidden nothing is activated, so two inversions (the menu's and the click's)
// bring the mark back; a second run of the handler would leave it inverted.
class AboutClick : public ::testing::TestWithParam<int> {};

TEST_P(AboutClick, AnywhereRunsTheHandlerOnce) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  TAbout& a = s.About();
  bool mark = s.Main().OnTop->Checked;
  s.ChooseFromMenu({20, 20}, "Hide");
  s.ChooseFromTrayMenu("About");
  ASSERT_TRUE(a.Visible());
  ASSERT_FALSE(s.Main().Visible());
  TControl* controls[] = {a.Image1, a.Title, a.Copyright, a.TY, a.Label1, a.Label2, a.Label3};
  TPoint at = GetParam() < 7 ? s.On(controls[GetParam()], 1, 1)
                             : TPoint{a.ClientOrigin().x + 430, a.ClientOrigin().y + 5};
  s.Click(at);
  EXPECT_FALSE(a.Visible());
  EXPECT_EQ(s.Main().OnTop->Checked, mark);
}

INSTANTIATE_TEST_SUITE_P(SevenControlsAndTheWindow, AboutClick, ::testing::Range(0, 8));

// A press released outside what it began on is no click: a control's press released on the
// bare window, a press on the bare window released outside it. The window stays.
class AboutPressReleasedOutside : public ::testing::TestWithParam<int> {};

TEST_P(AboutPressReleasedOutside, IsNoClick) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "About");
  TAbout& a = s.About();
  ASSERT_TRUE(a.Visible());
  const bool mark = s.Main().OnTop->Checked;
  TControl* controls[] = {a.Image1, a.Title, a.Copyright, a.TY, a.Label1, a.Label2, a.Label3};
  const TPoint bare{a.ClientOrigin().x + 430, a.ClientOrigin().y + 5};
  const bool on_control = GetParam() < 7;
  TPoint at = on_control ? s.On(controls[GetParam()], 1, 1) : bare;
  TPoint away = on_control ? bare : TPoint{a.Left() + a.Width() + 10, a.Top() + 5};
  s.Press(at);
  s.Move(away);
  s.Release(away);
  EXPECT_TRUE(a.Visible());
  EXPECT_EQ(s.Main().OnTop->Checked, mark);
  s.Click(at);  // the same press released where it began
  EXPECT_FALSE(a.Visible());
}

INSTANTIATE_TEST_SUITE_P(SevenControlsAndTheWindow, AboutPressReleasedOutside,
                         ::testing::Range(0, 8));

enum class Visit {
  kFromTheClock,         // the clock's activation runs inside the About window's hide
  kClockHidden,          // no activation: the click's inversion undoes the command's
  kClockPressedThenHid,  // the activation ran before the clock was hidden
};

struct VisitCase {
  Visit visit;
  bool on_top_before;
};

class AboutVisit : public ::testing::TestWithParam<VisitCase> {};

TEST_P(AboutVisit, LeavesTheMarkInAgreementWithTheStacking) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  if (s.Main().OnTop->Checked != GetParam().on_top_before) s.ChooseFromMenu({20, 20}, "On Top");
  ASSERT_EQ(Above(s), GetParam().on_top_before);
  s.Tick(2);
  switch (GetParam().visit) {
    case Visit::kFromTheClock:
      s.ChooseFromMenu({20, 20}, "About");
      break;
    case Visit::kClockHidden:
      // Hidden from its own menu first: any press on the clock would activate it.
      s.ChooseFromMenu({20, 20}, "Hide");
      s.ChooseFromTrayMenu("About");
      break;
    case Visit::kClockPressedThenHid:
      s.ChooseFromMenu({20, 20}, "About");
      s.ChooseFromMenu({20, 20}, "Hide");  // the press activates the clock on the way
      break;
  }
  s.Click(s.On(s.About().Title));
  EXPECT_FALSE(s.About().Visible());
  EXPECT_EQ(s.Main().OnTop->Checked, GetParam().on_top_before);
  EXPECT_EQ(Above(s), GetParam().on_top_before);
  // The clock was activated (the refresh of its activation restarts the swing) unless it
  // stayed hidden throughout.
  EXPECT_EQ(Program.TrayFrame, GetParam().visit == Visit::kClockHidden ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, AboutVisit,
                         ::testing::Values(VisitCase{Visit::kFromTheClock, false},
                                           VisitCase{Visit::kFromTheClock, true},
                                           VisitCase{Visit::kClockHidden, false},
                                           VisitCase{Visit::kClockHidden, true},
                                           VisitCase{Visit::kClockPressedThenHid, false},
                                           VisitCase{Visit::kClockPressedThenHid, true}));

TEST(About, ACloseRequestOnlyHidesIt) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  bool mark = s.Main().OnTop->Checked;
  s.ChooseFromMenu({20, 20}, "About");
  s.Display().RequestClose(s.About().Handle());
  s.Process();
  EXPECT_FALSE(s.About().Visible());
  EXPECT_FALSE(s.App().Terminated());
  EXPECT_EQ(s.Main().OnTop->Checked, mark);  // the clock's activation applied it
}

// A frame of any size, as a window manager or any peer may claim one, makes the window's
// outer size saturate rather than wrap: centring keeps it at the corner, and where the frame
// leaves the client area in reach a click still closes it.
struct FrameCase {
  const char* name;
  TRect frame;
  bool client_in_reach;
};

class AboutHugeFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(AboutHugeFrame, SaturatesTheOuterSize) {
  TScenario s(kDay);
  s.Display().dialog_frame = GetParam().frame;
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "About");
  TAbout& a = s.About();
  ASSERT_TRUE(a.Visible());
  EXPECT_EQ(a.Width(), INT32_MAX);
  EXPECT_EQ(a.Height(), INT32_MAX);
  EXPECT_EQ(a.Left(), 0);
  EXPECT_EQ(a.Top(), 0);
  TPoint origin = a.ClientOrigin();
  s.Click({SaturatingAdd(origin.x, 5), SaturatingAdd(origin.y, 5)});
  EXPECT_EQ(a.Visible(), !GetParam().client_in_reach);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AboutHugeFrame,
    ::testing::Values(FrameCase{"OnEverySide", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, false},
                      FrameCase{"RightAndBottom", {0, 0, INT32_MAX, INT32_MAX}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::testing
