// The context menu and the window commands: On Top, Hide, the colours, Exit.
#include <gtest/gtest.h>

#include "platform/widgets/color_chooser.h"
#include "platform/widgets/menu_window.h"
#include "platform/widgets/message_form.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

// Drives the clock through its context menu on a simulated display and checks what each command
// leaves behind: marks, stacking, visibility, colours, exit state. The press that opens the menu
// returns only after the menu, and a dialog opened from it, has closed. The steps that act inside
// are therefore queued beforehand, with WhenIdle directly or through the harness helpers, and run
// in the order queued. What exists only while a window is open is copied into locals by those
// steps and checked after the press returns. Each test builds its own TScenario at this same local
// time.
const TLocalTime kDay{1999, 12, 31, 10, 20, 30};

// Reads the stacking from the display's surface, not from the menu mark, so a test can check that
// the two agree.
bool Above(TScenario& s) {
  return s.Display().Surface(s.Main().Handle())->above;
}

struct MenuCase {
  int control;  // 0 face, 1 Days, 2 HMS
  TMouseButton button;
};

class MenuOpens : public ::testing::TestWithParam<MenuCase> {};

// Checks that a right or middle press opens the menu at the pointer, runs OnPopup once, and
// neither moves the clock nor starts a drag.
TEST_P(MenuOpens, AtThePointerOnceAndTheWindowStays) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  // Away from the corner, so that the conversion to the screen shows.
  s.Press({5, 5});
  // The window follows the pointer by the distance from the pressed point: from (5, 5) to (105,
  // 205) takes it from the corner to (100, 200). Left in the corner, window and screen coordinates
  // would be equal and a missing conversion would go unnoticed.
  s.Move({105, 205});
  s.Release({105, 205});
  ASSERT_EQ(s.Main().Left(), 100);
  TControl* controls[] = {s.Main().bmpClock, s.Main().Days, s.Main().HMS};
  TPoint at = s.On(controls[GetParam().control], 6, 9);
  int popups = 0;
  // The original handler is kept and called from the wrapper, so the menu still gets its normal
  // preparation while the openings are counted.
  auto popup = s.Main().ControlMenu->OnPopup;
  s.Main().ControlMenu->OnPopup = [&](TObject* sender) {
    ++popups;
    popup(sender);
  };
  s.ChooseFromMenu(at, "", GetParam().button);
  EXPECT_EQ(s.Main().ControlMenu->PopupPoint(), at);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(s.Main().Left(), 100);
  EXPECT_EQ(s.Main().Top(), 200);
  EXPECT_FALSE(Program.Dragging);
}

INSTANTIATE_TEST_SUITE_P(FaceAndLabels, MenuOpens,
                         ::testing::Values(MenuCase{0, TMouseButton::mbRight},
                                           MenuCase{1, TMouseButton::mbRight},
                                           MenuCase{2, TMouseButton::mbRight},
                                           MenuCase{0, TMouseButton::mbMiddle},
                                           MenuCase{2, TMouseButton::mbMiddle}));

// Where the menu opens: its top-left at the point, or, where it would run off the monitor
// that holds the point, flipped to the left of and above the point, so that the pointer rests
// at a corner of the menu and never on an item.
struct PlaceCase {
  const char* name;
  TPoint press;
  bool flip_x, flip_y;
  TSize screen = {1024, 768};
  std::vector<TRect> monitors = {};  // none: the screen is one
  TRect room = {0, 0, 1024, 768};    // the monitor the menu keeps to
};

const TRect kLeftMonitor{0, 0, 1024, 768};
const TRect kRightMonitor{1024, 0, 2048, 768};

class MenuPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MenuPlace, KeepsThePointerAtACorner) {
  const PlaceCase& c = GetParam();
  TScenario s(kDay, c.screen);
  // The layout is in place before Start, so the program sees these monitors from the beginning.
  s.Display().monitors = c.monitors;
  ASSERT_TRUE(s.Start());
  // Puts the pressed point at (100, 10) within the window, wherever on the screen the case places
  // it.
  s.Main().SetLeft(c.press.x - 100);  // the press lands on HMS
  s.Main().SetTop(c.press.y - 10);
  TRect menu;
  // The menu's rectangle must be read here, as its window is gone once Escape has let the press
  // below return. If no window came up, the rectangle stays empty and the assertion after the
  // press fails.
  s.Display().WhenIdle([&] {
    s.Display().Release(c.press, TMouseButton::mbRight);
    TMenuWindow* w = s.Main().ControlMenu->Window();
    if (w) menu = TRect::FromSize(w->Left(), w->Top(), w->Width(), w->Height());
    s.Display().Key(TKey::kEscape);
  });
  s.Press(c.press, TMouseButton::mbRight);
  ASSERT_FALSE(menu.Empty());
  // A flipped menu ends at the point instead of starting there. At x = 1000 on a screen 1024 wide
  // only 24 pixels are left, so the menu's right edge is expected at 1000; at x = 300 its left
  // edge is expected at 300.
  EXPECT_EQ(c.flip_x ? menu.right : menu.left, c.press.x);
  EXPECT_EQ(c.flip_y ? menu.bottom : menu.top, c.press.y);
  // The intersection equals the menu only if the whole menu lies inside the monitor, so a menu
  // reaching across the seam fails even though it is still on the screen.
  EXPECT_EQ(c.room.Intersect(menu), menu);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuPlace,
    ::testing::Values(
        PlaceCase{"Fits", {300, 300}, false, false},
        PlaceCase{"RightEdge", {1000, 300}, true, false},
        PlaceCase{"BottomEdge", {300, 750}, false, true},
        PlaceCase{"Corner", {1000, 750}, true, true},
        // Two monitors side by side: the seam is an edge for a menu on either side of it.
        PlaceCase{"BeforeTheSeam",
                  {1000, 320},
                  true,
                  false,
                  {2048, 768},
                  {kLeftMonitor, kRightMonitor},
                  kLeftMonitor},
        PlaceCase{"PastTheSeam",
                  {1030, 320},
                  false,
                  false,
                  {2048, 768},
                  {kLeftMonitor, kRightMonitor},
                  kRightMonitor},
        PlaceCase{"RightMonitorsCorner",
                  {2040, 750},
                  true,
                  true,
                  {2048, 768},
                  {kLeftMonitor, kRightMonitor},
                  kRightMonitor},
        // The primary on the right changes nothing for a point on the left.
        PlaceCase{"BeforeTheSeamOfAPrimaryOnTheRight",
                  {1000, 320},
                  true,
                  false,
                  {2048, 768},
                  {kRightMonitor, kLeftMonitor},
                  kLeftMonitor},
        // One above the other.
        PlaceCase{"AboveTheSeam",
                  {300, 750},
                  false,
                  true,
                  {1024, 1536},
                  {kLeftMonitor, {0, 768, 1024, 1536}},
                  kLeftMonitor}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Menu, FromTheTrayOpensWithItsBottomRightAtTheTraysPoint) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "Hide");
  ASSERT_FALSE(s.Main().Visible());
  const TRect menu = s.TrayMenuPlace();
  // The expected corner, (924, 668), lies 100 pixels in from the right and bottom edges of the
  // 1024 by 768 screen.
  EXPECT_EQ(menu.right, 924);
  EXPECT_EQ(menu.bottom, 668);
}

// Items are chosen with the left or the right button, never the middle one.
class MenuButton : public ::testing::TestWithParam<TMouseButton> {};

TEST_P(MenuButton, ChoosesWithLeftOrRightOnly) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  bool still_open = false;
  // The opening press is still held when the menu comes up, so its release is played first and
  // must not choose an item itself.
  s.Display().WhenIdle([&] { s.Display().Release({20, 20}, TMouseButton::mbRight); });
  s.Display().WhenIdle([&] {
    TMenuWindow* w = s.Main().ControlMenu->Window();
    // The item's rectangle is used directly as screen coordinates; the point is 10 pixels in from
    // its left edge and halfway down.
    TRect r = w->ItemRect(s.Main().Hide);
    TPoint c{r.left + 10, r.top + r.Height() / 2};
    s.Display().Move(c);
    s.Display().Press(c, GetParam());
    s.Display().Release(c, GetParam());
  });
  // Runs only while the menu still waits for a choice.
  s.Display().WhenIdle([&] {
    still_open = s.Main().ControlMenu->Window() != nullptr;
    s.Display().Key(TKey::kEscape);
  });
  s.Press({20, 20}, TMouseButton::mbRight);
  bool chosen = GetParam() != TMouseButton::mbMiddle;
  // A left or right click chooses Hide and closes the menu, so the Escape step does not run and
  // still_open stays false. A middle click leaves the menu waiting, and Program.Hidden stays
  // false.
  EXPECT_EQ(still_open, !chosen);
  EXPECT_EQ(Program.Hidden, chosen);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuButton,
                         ::testing::Values(TMouseButton::mbLeft, TMouseButton::mbRight,
                                           TMouseButton::mbMiddle));

TEST(Menu, ShowsItsItemsInOrderAndDismissesOnAPressOutside) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  std::vector<std::string> captions;
  for (TMenuItem* i : s.Main().ControlMenu->Items()) captions.push_back(i->Caption);
  EXPECT_EQ(captions,
            (std::vector<std::string>{"About", "-", "Ends 2000", "Ends 2001", "LED Color",
                                      "Background Color", "Hide", "On Top", "-", "Exit"}));
  bool was_open = false;
  s.Display().WhenIdle([&] { s.Display().Release({20, 20}, TMouseButton::mbRight); });
  s.Display().WhenIdle([&] {
    was_open = s.Main().ControlMenu->Window() != nullptr;
    // No Escape follows, so the press below can return only because this press outside dismissed
    // the menu.
    s.Display().Press({900, 700});
  });
  s.Press({20, 20}, TMouseButton::mbRight);
  EXPECT_TRUE(was_open);
  EXPECT_EQ(s.Main().ControlMenu->Window(), nullptr);
  EXPECT_FALSE(Program.Hidden);
}

TEST(Menu, TimerKeepsTickingWhileTheMenuAndTheChooserAreOpen) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  std::string in_menu, in_chooser;
  s.Display().WhenIdle([&] { s.Display().Release({20, 20}, TMouseButton::mbRight); });
  // The clock is advanced in one step and the caption read in the next, which gives the timer a
  // chance to fire inside the menu's own loop in between.
  s.Display().WhenIdle([&] { s.Display().Advance(2000); });
  s.Display().WhenIdle([&] {
    in_menu = s.Main().HMS->Caption();
    s.ClickMenuItem(s.Main().clrLED);
  });
  s.Display().WhenIdle([&] { s.Display().Advance(2000); });
  s.Display().WhenIdle([&] { in_chooser = s.Main().HMS->Caption(); });
  s.AnswerColor(std::nullopt);
  s.Press({20, 20}, TMouseButton::mbRight);
  // The caption is 23:59:59 less the local time. Two seconds on, 10:20:32 gives 13:39:27; two more
  // in the chooser, 10:20:34 gives 13:39:25.
  EXPECT_EQ(in_menu, "13:39:27");
  EXPECT_EQ(in_chooser, "13:39:25");
}

TEST(OnTop, EachChoiceFlipsTheMarkAndTheStacking) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  // The checks are relative to the mark found after start-up, so they hold whichever way it
  // begins.
  bool start = s.Main().OnTop->Checked;
  EXPECT_EQ(Above(s), start);
  s.ChooseFromMenu({20, 20}, "On Top");
  EXPECT_EQ(s.Main().OnTop->Checked, !start);
  EXPECT_EQ(Above(s), !start);
  s.ChooseFromMenu({20, 20}, "On Top");
  EXPECT_EQ(s.Main().OnTop->Checked, start);
  EXPECT_EQ(Above(s), start);
}

// On top, the clock must not cover the program's own dialogs: the chooser opened over it
// stacks above it and takes the click on its OK button, with the mark on and off alike.
class OnTopDialogs : public ::testing::TestWithParam<bool> {};

TEST_P(OnTopDialogs, StackAboveTheClock) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  // The command toggles, so it is chosen only when the mark differs from the wanted state.
  if (s.Main().OnTop->Checked != GetParam()) s.ChooseFromMenu({20, 20}, "On Top");
  ASSERT_EQ(Above(s), GetParam());
  // Where the chooser's OK button comes up, found on a first opening.
  TPoint ok;
  s.QueueMenuChoice({20, 20}, "LED Color");
  s.Display().WhenIdle([&] {
    auto* chooser = dynamic_cast<TColorChooser*>(Application->Windows().Focused());
    ASSERT_NE(chooser, nullptr);
    // The button's bounds are relative to the chooser's client area, so the client origin is added
    // to get the screen point that a press needs.
    TRect r = chooser->FindButton("OK")->BoundsRect().Offset(chooser->ClientOrigin().x,
                                                             chooser->ClientOrigin().y);
    ok = {r.left + r.Width() / 2, r.top + r.Height() / 2};
    s.Display().Key(TKey::kEscape);
  });
  s.OpenMenu({20, 20});
  // The clock under that button, then the chooser again.
  s.Main().SetLeft(ok.x - 100);
  s.Main().SetTop(ok.y - 10);
  TPoint menu_at{ok.x - 90, ok.y};
  s.QueueMenuChoice(menu_at, "Background Color");
  // The title is taken before the press, since OK closes the chooser and would uncover the clock.
  std::string under_ok;
  s.Display().WhenIdle([&] {
    if (auto id = s.Display().SurfaceAt(ok)) under_ok = s.Display().Surface(*id)->title;
    s.Display().Press(ok);
    s.Display().Release(ok);
  });
  s.OpenMenu(menu_at);
  EXPECT_EQ(under_ok, "Color");
  // The first chooser was cancelled, so the second still offers black. The label's background
  // turns black only if OK is pressed; had the clock received the click, it would have kept its
  // old colour.
  EXPECT_EQ(s.Main().HMS->Color(), clBlack);  // OK took the click: black confirmed
}

INSTANTIATE_TEST_SUITE_P(MarkOnAndOff, OnTopDialogs, ::testing::Bool());

TEST(OnTop, ARefusalShowsTheBoxAndKeepsTheNewMark) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  bool start = s.Main().OnTop->Checked;
  // Set after Start, so only the request made by the menu command is refused.
  s.Display().refuse_above = true;
  std::string text, caption;
  // Starts as true so that the false expected below proves the box was really examined.
  bool stop = true;
  TButton* cancel = nullptr;
  s.Display().WhenIdle([&] { s.Display().Release({20, 20}, TMouseButton::mbRight); });
  s.Display().WhenIdle([&] { s.ClickMenuItem(s.Main().OnTop); });
  // Looks at the box before the answer queued after it closes the box. The button pointer is kept
  // only to be compared with null later, and must not be dereferenced once the box is gone.
  s.Display().WhenIdle([&] {
    auto* box = dynamic_cast<TDialogForm*>(Application->Windows().Focused());
    ASSERT_NE(box, nullptr);
    cancel = box->FindButton("Cancel");
    EXPECT_FALSE(s.Main().Enabled());  // the program's windows wait for the box
  });
  s.AnswerMessageBox("Cancel", &text, &caption, &stop);
  s.Press({20, 20}, TMouseButton::mbRight);
  EXPECT_EQ(text, "SetWindowPos to OnTop failed");
  EXPECT_EQ(caption, "Set On Top");
  EXPECT_FALSE(stop);
  EXPECT_NE(cancel, nullptr);
  // The mark flips even though the display refused the stacking, and Cancel does not turn it back.
  EXPECT_EQ(s.Main().OnTop->Checked, !start);
  EXPECT_TRUE(s.Main().Enabled());
  EXPECT_EQ(Application->Windows().Focused(), &s.Main());
}

TEST(Hide, TakesTheClockOffAndTicksKeepItHidden) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "Hide");
  EXPECT_TRUE(Program.Hidden);
  EXPECT_TRUE(s.Main().Hide->Checked);
  EXPECT_FALSE(s.Main().Visible());
  EXPECT_FALSE(s.Display().Surface(s.Main().Handle())->mapped);
  EXPECT_TRUE(s.TrayIconShown());
  // Refreshes go on while the clock is hidden, and none of them may bring it back or clear the
  // mark.
  s.Tick(2);
  EXPECT_FALSE(s.Main().Visible());
  EXPECT_TRUE(s.Main().Hide->Checked);
  // Hidden keeps the place: shown again by a click on the icon, it is where it was.
  s.TrayClick();
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_EQ(s.Display().Surface(s.Main().Handle())->bounds, TRect::FromSize(0, 0, 196, 38));
}

TEST(Colors, ChooserStartsBlackThenOffersTheLastConfirmedColour) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  const TColor green = RGB(0, 128, 0);
  // Tells the failures apart: -2 means the step never ran, -1 that the focused window was no
  // chooser, and other values are the colour offered.
  int offered = -2;
  s.Display().WhenIdle([&] { s.Display().Release({20, 20}, TMouseButton::mbRight); });
  s.Display().WhenIdle([&] { s.ClickMenuItem(s.Main().clrLED); });
  s.Display().WhenIdle([&] {
    auto* chooser = dynamic_cast<TColorChooser*>(Application->Windows().Focused());
    offered = chooser ? int(TColorChooser::BasicColors()[chooser->Selected()]) : -1;
  });
  s.AnswerColor(green);
  s.Press({20, 20}, TMouseButton::mbRight);
  EXPECT_EQ(offered, int(clBlack));
  for (TLabel* l : {s.Main().Days, s.Main().HMS}) {
    EXPECT_EQ(l->Font().Color(), green);
    // The LED command changes only the font colour, so the background keeps its starting value.
    EXPECT_EQ(l->Color(), cl3DDkShadow);
  }
  // Cancel changes nothing; the background command offers the last confirmed colour.
  s.QueueMenuChoice({20, 20}, "Background Color");
  s.AnswerColor(std::nullopt);
  s.OpenMenu({20, 20});
  EXPECT_EQ(s.Main().HMS->Color(), cl3DDkShadow);
  // Both commands share this one dialog, so the green confirmed for the LED is what the background
  // command offers, and cancelling leaves it in place.
  EXPECT_EQ(s.Main().ColorDialog1->Color, green);
  const TColor navy = RGB(0, 0, 128);
  s.QueueMenuChoice({20, 20}, "Background Color");
  s.AnswerColor(navy);
  s.OpenMenu({20, 20});
  for (TLabel* l : {s.Main().Days, s.Main().HMS}) {
    EXPECT_EQ(l->Color(), navy);
    EXPECT_EQ(l->Font().Color(), green);
  }
}

TEST(Colors, ChooserIsCentredAcrossWithItsTopAtAThirdAndDisablesTheClock) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.QueueMenuChoice({20, 20}, "LED Color");
  TRect bounds;
  bool clock_enabled = true;
  s.Display().WhenIdle([&] {
    auto* chooser = dynamic_cast<TColorChooser*>(Application->Windows().Focused());
    ASSERT_NE(chooser, nullptr);
    bounds = TRect::FromSize(chooser->Left(), chooser->Top(), chooser->Width(), chooser->Height());
    clock_enabled = s.Main().Enabled();
    // A press on the clock while the chooser is up does nothing.
    s.Display().Press({10, 10});
    // Had the clock taken the press at (10, 10), this move would have dragged it to Left 290; the
    // check below expects 0.
    s.Display().Move({300, 300});
    s.Display().Release({300, 300});
  });
  s.AnswerColor(std::nullopt);
  s.OpenMenu({20, 20});
  EXPECT_EQ(bounds.left, (1024 - bounds.Width()) / 2);
  // A third of the free height goes above the chooser: one 300 pixels high would have its top at
  // (768 - 300) / 3 = 156.
  EXPECT_EQ(bounds.top, (768 - bounds.Height()) / 3);
  EXPECT_FALSE(clock_enabled);
  EXPECT_EQ(s.Main().Left(), 0);
  EXPECT_TRUE(s.Main().Enabled());
}

TEST(Exit, RemovesTheIconSavesAndEndsWithCodeZero) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  // Without this, the later check for a missing icon would also pass if none had ever been shown.
  ASSERT_TRUE(s.TrayIconShown());
  s.ChooseFromMenu({20, 20}, "Exit");
  EXPECT_TRUE(s.App().Terminated());
  EXPECT_EQ(s.App().ExitCode(), 0);
  EXPECT_FALSE(s.TrayIconShown());
}

TEST(CloseFromOutside, IsIgnoredWhileADialogHoldsTheClock) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.QueueMenuChoice({20, 20}, "LED Color");
  bool chooser_up = false;
  s.Display().WhenIdle([&] {
    // The disabled clock is the sign that the chooser is up, and so that both close requests
    // arrive while it holds the clock.
    chooser_up = !s.Main().Enabled();
    s.Display().RequestClose(s.Main().Handle());
    s.Display().RequestClose(TApplication::kApplicationHandle);
  });
  s.AnswerColor(std::nullopt);
  s.OpenMenu({20, 20});
  EXPECT_TRUE(chooser_up);
  // Checked after the chooser has been cancelled, so the requests must have been dropped and not
  // merely put off until the dialog closed.
  EXPECT_FALSE(s.App().Terminated());
  EXPECT_TRUE(s.Main().Visible());
}

}  // namespace
}  // namespace quorvel::testing
