// The tray icon's tooltip: it comes up after the pointer has rested on the icon a moment,
// shows the text of the tick before, follows it, stays put while the pointer moves over the
// icon, and goes when the pointer leaves or presses.
#include <gtest/gtest.h>

#include "platform/widgets/tip_window.h"
#include "platform/winapi/notification_area.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
constexpr int kDelay = TNotificationArea::kHoverDelayMs;

class Tooltip : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clear of the screen's edges, where keeping the tip on the screen would hide a move.
    s.Display().tray_corner = {400, 2};
    ASSERT_TRUE(s.Start());
    s.Tick(2);  // the tip holds the first tick's text from the second tick on
    key = s.Display().Tray().begin()->first;
    slot = s.Display().Tray().begin()->second.slot;
  }
  void Hover(int dx = 0) {
    s.Display().TrayInput(key, TMouseAction::kMove, TMouseButton::mbLeft,
                          TPoint{slot.left + 10 + dx, slot.top + 10});
    s.Process();
  }
  const TTipWindow* Shown() const { return NotificationArea().ShownTip(); }

  TScenario s{kDay};
  uint32_t key = 0;
  TRect slot;
};

TEST_F(Tooltip, ComesUpAfterTheRestWithTheTicksText) {
  Hover();
  s.Advance(kDelay - 50);
  EXPECT_EQ(Shown(), nullptr);
  s.Advance(50);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->Text(), s.TrayTip());
  EXPECT_EQ(Shown()->Text(), "365   13:39:29");
  // The tick after: the text follows, one tick behind the face.
  s.Tick();
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->Text(), s.TrayTip());
  EXPECT_NE(Shown()->Text(), "365   " + s.Main().HMS->Caption());
}

// Every tick modifies the icon, but the text changes only with the second shown, and a
// 950 ms tick now and then falls in the same second: the tip is drawn again only when its
// text changed.
TEST_F(Tooltip, IsDrawnAgainOnlyWhenItsTextChanges) {
  Hover();
  s.Advance(kDelay);
  ASSERT_NE(Shown(), nullptr);
  auto paints = [&] { return s.Display().Surface(Shown()->Handle())->paints; };
  int same_text_ticks = 0;
  for (int i = 0; i < 25; ++i) {
    SCOPED_TRACE(i);
    const std::string before = Shown()->Text();
    const int painted = paints();
    s.Tick();
    ASSERT_NE(Shown(), nullptr);
    const bool changed = Shown()->Text() != before;
    same_text_ticks += !changed;
    EXPECT_EQ(paints(), painted + (changed ? 1 : 0)) << before << " -> " << Shown()->Text();
  }
  EXPECT_GE(same_text_ticks, 1);
}

TEST_F(Tooltip, AMoveDuringTheRestStartsItAgain) {
  Hover();
  s.Advance(kDelay - 100);
  Hover(3);
  s.Advance(kDelay - 50);
  EXPECT_EQ(Shown(), nullptr);
  s.Advance(50);
  EXPECT_NE(Shown(), nullptr);
}

TEST_F(Tooltip, StaysPutWhileThePointerMovesOverTheIcon) {
  Hover();
  s.Advance(kDelay);
  ASSERT_NE(Shown(), nullptr);
  int left = Shown()->Left(), top = Shown()->Top();
  Hover(8);
  EXPECT_EQ(Shown()->Left(), left);
  EXPECT_EQ(Shown()->Top(), top);
  // The ticks that follow bring new text, not a new place.
  s.Tick(2);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->Text(), s.TrayTip());
  EXPECT_EQ(Shown()->Left(), left);
  EXPECT_EQ(Shown()->Top(), top);
}

TEST_F(Tooltip, APressDuringTheRestKeepsItDown) {
  Hover();
  s.Advance(kDelay / 2);
  s.TrayClick(TMouseButton::mbLeft);
  s.Advance(2 * kDelay);
  EXPECT_EQ(Shown(), nullptr);
}

TEST_F(Tooltip, GoesOnLeavingAndOnAPressUntilThePointerMovesAgain) {
  Hover();
  s.Advance(kDelay);
  ASSERT_NE(Shown(), nullptr);
  s.Display().TrayLeave(key);
  s.Process();
  EXPECT_EQ(Shown(), nullptr);
  s.Advance(2 * kDelay);
  EXPECT_EQ(Shown(), nullptr);

  Hover();
  s.Advance(kDelay);
  ASSERT_NE(Shown(), nullptr);
  s.TrayClick(TMouseButton::mbLeft);  // the clock is visible: the press restores nothing
  EXPECT_EQ(Shown(), nullptr);
  s.Advance(2 * kDelay);
  EXPECT_EQ(Shown(), nullptr);
  Hover(2);
  s.Advance(kDelay);
  EXPECT_NE(Shown(), nullptr);
}

TEST(TooltipText, NothingComesUpWhileTheTipIsEmpty) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  ASSERT_EQ(s.TrayTip(), "");
  uint32_t key = s.Display().Tray().begin()->first;
  s.Display().TrayInput(key, TMouseAction::kMove, TMouseButton::mbLeft);
  s.Process();
  s.Advance(kDelay + 100);  // the first tick copies text that only the next modify sends
  EXPECT_EQ(NotificationArea().ShownTip(), nullptr);
}

// Below the pointer, kept on the screen; near the bottom edge above the icon instead, clear
// of the pointer.
struct PlaceCase {
  const char* name;
  TPoint tray_corner;  // -1: the screen's right edge
  bool above;
  TSize screen = {1024, 768};
  std::vector<TRect> monitors = {};  // none: the screen is one
  TRect room = {0, 0, 1024, 768};    // the monitor the tip keeps to
};

class TooltipPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TooltipPlace, StaysOnTheScreenAndOffThePointer) {
  TScenario s(kDay, GetParam().screen);
  s.Display().tray_corner = GetParam().tray_corner;
  s.Display().monitors = GetParam().monitors;
  ASSERT_TRUE(s.Start());
  s.Tick(2);
  uint32_t key = s.Display().Tray().begin()->first;
  TRect slot = s.Display().Tray().begin()->second.slot;
  TPoint pointer{slot.left + 20, slot.top + 16};
  s.Display().TrayInput(key, TMouseAction::kMove, TMouseButton::mbLeft, pointer);
  s.Process();
  s.Advance(kDelay);
  const TTipWindow* tip = NotificationArea().ShownTip();
  ASSERT_NE(tip, nullptr);
  TRect box = TRect::FromSize(tip->Left(), tip->Top(), tip->Width(), tip->Height());
  EXPECT_EQ(GetParam().room.Intersect(box), box);
  EXPECT_FALSE(box.Contains(pointer.x, pointer.y));
  if (GetParam().above) {
    EXPECT_EQ(box.bottom, slot.top - 2);
  } else {
    EXPECT_EQ(box.top, pointer.y + 20);
  }
  // The system's tooltip colours, and the text in them.
  const auto* surface = s.Display().Surface(tip->Handle());
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->raster.RgbAt(2, 2), (TRgb{255, 255, 225}));
  EXPECT_EQ(surface->raster.RgbAt(0, 0), (TRgb{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Table, TooltipPlace,
                         ::testing::Values(PlaceCase{"TrayAtTheTopRight", {-1, 2}, false},
                                           PlaceCase{"TrayAtTheBottomRight", {-1, 734}, true},
                                           PlaceCase{"TrayAtTheBottomLeft", {40, 734}, true},
                                           // Next to the seam of two monitors, and at the
                                           // bottom of the upper of two.
                                           PlaceCase{"TrayBeforeTheSeam",
                                                     {1020, 2},
                                                     false,
                                                     {2048, 768},
                                                     {{0, 0, 1024, 768}, {1024, 0, 2048, 768}},
                                                     {0, 0, 1024, 768}},
                                           PlaceCase{"TrayPastTheSeam",
                                                     {1060, 2},
                                                     false,
                                                     {2048, 768},
                                                     {{0, 0, 1024, 768}, {1024, 0, 2048, 768}},
                                                     {1024, 0, 2048, 768}},
                                           PlaceCase{"TrayAboveTheSeam",
                                                     {-1, 734},
                                                     true,
                                                     {1024, 1536},
                                                     {{0, 0, 1024, 768}, {0, 768, 1024, 1536}},
                                                     {0, 0, 1024, 768}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::testing
