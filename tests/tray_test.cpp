// The notification-area icon: the swing, the tooltip, and the way back to a hidden clock.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/registry/registry.h"
#include "platform/winapi/notification_area.h"
#include "platform/winapi/notify_icon.h"
#include "platform/winapi/window_calls.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};

uint32_t IconKey(TScenario& s) {
  return s.Display().Tray().begin()->first;
}

TEST(Tray, SwingsLeftStraightRightStraightAndRestartsAtEachActivation) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  // The record names the picture by its control's icon handle: Image4 holds the same pixels
  // as Image2 but is never the one shown.
  auto icon = [&](TImage* image) { return image->Picture().IconHandle(); };
  TMainForm& m = s.Main();
  ASSERT_NE(icon(m.Image4), icon(m.Image2));
  std::vector<int> frames{s.TrayFrameShown()};
  std::vector<HICON> icons{Program.TrayIconData->hIcon};
  for (int i = 0; i < 5; ++i) {
    s.Tick();
    frames.push_back(s.TrayFrameShown());
    icons.push_back(Program.TrayIconData->hIcon);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 2, 1, 2}));
  EXPECT_EQ(icons, (std::vector<HICON>{icon(m.Image1), icon(m.Image2), icon(m.Image3),
                                       icon(m.Image2), icon(m.Image1), icon(m.Image2)}));
  // A visit to the About window activates the clock again on the way back: frame 1.
  s.ChooseFromMenu({20, 20}, "About");
  s.Click(s.On(s.About().Title));
  EXPECT_EQ(s.TrayFrameShown(), 1);
  EXPECT_EQ(s.Display().Tray().size(), 1u);
}

TEST(Tray, TipIsEmptyUntilTheSecondTickThenOneTickBehind) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(s.TrayTip(), "");
  s.Tick();
  EXPECT_EQ(s.TrayTip(), "");  // the first tick's text goes with the next modify
  std::string shown_then = s.Main().Days->Caption() + "   " + s.Main().HMS->Caption();
  s.Tick();
  EXPECT_EQ(s.TrayTip(), shown_then);
  EXPECT_EQ(s.TrayTip(), "365   13:39:29");
}

// A host that shows tips itself learns each new text once, as the core's tip shows it; it
// reports no pointer moves, so the core's own tip window never comes up there.
TEST(Tray, TheBackendLearnsEachNewTipOnceAndTheCoreShowsNoTipWithoutMoves) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  auto entry = [&]() -> const THeadlessBackend::TTrayEntry& {
    return s.Display().Tray().at(IconKey(s));
  };
  s.Tick();
  EXPECT_EQ(entry().tip, "");
  EXPECT_EQ(entry().tip_updates, 0);
  s.Tick();
  EXPECT_EQ(entry().tip, "365   13:39:29");
  EXPECT_EQ(entry().tip_updates, 1);
  s.Tick(2);
  EXPECT_EQ(entry().tip, s.TrayTip());
  EXPECT_EQ(entry().tip_updates, 3);
  // The same text again tells nothing new. (The record holds the next tick's text already.)
  NOTIFYICONDATA same = *Program.TrayIconData;
  same.uFlags = NIF_TIP;
  std::strcpy(same.szTip, s.TrayTip().c_str());
  ASSERT_EQ(Shell_NotifyIcon(NIM_MODIFY, &same), 1);
  EXPECT_EQ(entry().tip_updates, 3);
  // A host's click: a press and a release, no move.
  s.Display().TrayInput(IconKey(s), TMouseAction::kPress, TMouseButton::mbMiddle);
  s.Display().TrayInput(IconKey(s), TMouseAction::kRelease, TMouseButton::mbMiddle);
  s.Advance(NotificationArea().kHoverDelayMs * 2);
  EXPECT_EQ(NotificationArea().ShownTip(), nullptr);
}

TEST(Tray, RecordIsMadeOnceAndFilledAsTheShellExpects) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  NOTIFYICONDATA* record = Program.TrayIconData.get();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->cbSize, 88u);
  EXPECT_EQ(record->hWnd, s.Main().Handle());
  EXPECT_EQ(record->uID, 1u);
  EXPECT_EQ(record->uFlags, 7u);
  EXPECT_EQ(record->uCallbackMessage, 1124u);
  EXPECT_EQ(record->hIcon, s.Main().Image1->Picture().IconHandle());
  s.Tick(2);
  s.ChooseFromMenu({20, 20}, "About");
  s.Click(s.On(s.About().Title));
  EXPECT_EQ(Program.TrayIconData.get(), record);
  EXPECT_STRNE(record->szTip, "");  // the tip survives a refill
  EXPECT_EQ(s.Display().Tray().size(), 1u);
}

TEST(Tray, ShellRefusesDoubleAddsAndChangesToMissingIcons) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  NOTIFYICONDATA other = *Program.TrayIconData;
  other.uID = 2;
  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, Program.TrayIconData.get()), 0);
  EXPECT_EQ(Shell_NotifyIcon(NIM_MODIFY, &other), 0);
  EXPECT_EQ(Shell_NotifyIcon(NIM_DELETE, &other), 0);
  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, &other), 1);
  EXPECT_EQ(Shell_NotifyIcon(NIM_DELETE, &other), 1);
  NOTIFYICONDATA wrong_size = other;
  wrong_size.cbSize = 4;
  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, &wrong_size), 0);
}

// A modify changes only what its flags name; an add without a picture or a tip starts blank.
struct ModifyCase {
  const char* name;
  UINT flags;
  bool new_picture;
  bool new_tip;
};

class TrayModify : public ::testing::TestWithParam<ModifyCase> {};

TEST_P(TrayModify, KeepsWhatItsFlagsDoNotName) {
  const ModifyCase& c = GetParam();
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.Tick(2);
  const uint32_t key = IconKey(s);
  const TPixels picture_before = s.Display().Tray().at(key).icon;
  const std::string tip_before = s.TrayTip();
  ASSERT_NE(tip_before, "");
  NOTIFYICONDATA change = *Program.TrayIconData;
  change.uFlags = c.flags;
  change.hIcon = s.Main().Image1->Picture().IconHandle();  // the swing shows Image3 now
  std::strcpy(change.szTip, "changed");
  ASSERT_EQ(Shell_NotifyIcon(NIM_MODIFY, &change), 1);
  const TPixels& picture = s.Display().Tray().at(key).icon;
  EXPECT_EQ(picture == picture_before, !c.new_picture);
  EXPECT_EQ(picture == s.Main().Image1->Picture().Pixels(), c.new_picture);
  EXPECT_EQ(s.TrayTip(), c.new_tip ? "changed" : tip_before);

  NOTIFYICONDATA bare = change;
  bare.uID = 2;
  bare.uFlags = NIF_MESSAGE;
  ASSERT_EQ(Shell_NotifyIcon(NIM_ADD, &bare), 1);
  EXPECT_EQ(s.Display().Tray().size(), 2u);
  EXPECT_EQ(NotificationArea().Tip(bare.hWnd, 2), "");
  Shell_NotifyIcon(NIM_DELETE, &bare);
}

INSTANTIATE_TEST_SUITE_P(Table, TrayModify,
                         ::testing::Values(ModifyCase{"MessageOnly", NIF_MESSAGE, false, false},
                                           ModifyCase{"IconOnly", NIF_ICON, true, false},
                                           ModifyCase{"TipOnly", NIF_TIP, false, true},
                                           ModifyCase{"All", NIF_MESSAGE | NIF_ICON | NIF_TIP, true,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tray, PressesActOnlyWhileTheClockIsNotVisible) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.TrayClick();
  EXPECT_FALSE(Program.Hidden);
  int popups = 0;
  s.Main().ControlMenu->OnPopup = [&](TObject*) { ++popups; };
  s.TrayClick(TMouseButton::mbRight);
  EXPECT_EQ(popups, 0);

  s.ChooseFromMenu({20, 20}, "Hide");
  ASSERT_FALSE(s.Main().Visible());
  popups = 0;
  // A right press opens the menu near the bottom-right corner of the screen.
  s.Advance(600);  // not a double click with the earlier press
  s.Display().WhenIdle([&] { s.Display().Key(TKey::kEscape); });
  s.TrayClick(TMouseButton::mbRight);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(s.Main().ControlMenu->PopupPoint(), (TPoint{924, 668}));
  // A double click restores once: the second press is a double click and does nothing.
  s.Advance(600);
  s.Display().TrayInput(IconKey(s), TMouseAction::kPress, TMouseButton::mbLeft);
  s.Display().TrayInput(IconKey(s), TMouseAction::kRelease, TMouseButton::mbLeft);
  s.Display().TrayInput(IconKey(s), TMouseAction::kPress, TMouseButton::mbLeft);
  s.Display().TrayInput(IconKey(s), TMouseAction::kRelease, TMouseButton::mbLeft);
  s.Process();
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_FALSE(Program.Hidden);
  EXPECT_FALSE(s.Main().Hide->Checked);
  EXPECT_EQ(s.Main().Left(), 0);
}

TEST(Tray, TheTaskbarEntryBringsAHiddenClockBack) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.Advance(600);
  s.Display().Focus(Application->Handle());  // the taskbar entry, clock visible
  s.Process();
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_FALSE(Program.Hidden);
  s.ChooseFromMenu({20, 20}, "Hide");
  s.Advance(600);
  s.Display().Focus(Application->Handle());
  s.Process();
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_FALSE(Program.Hidden);
  EXPECT_FALSE(s.Main().Hide->Checked);
}

// The shell reports each press as a button press or, a second one soon after at the same icon,
// as a double click, which restores nothing; a third press starts a new click.
struct PressesCase {
  const char* name;
  std::vector<int> pause_ms;  // before each press after the first
  std::vector<intptr_t> messages;
};

class TrayPresses : public ::testing::TestWithParam<PressesCase> {};

TEST_P(TrayPresses, ArriveAsPressesOrDoubleClicksAndRestoreOnce) {
  const PressesCase& c = GetParam();
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "Hide");
  std::vector<intptr_t> seen;
  s.Main().HandleMessage(WM_TRAYICON, [&](TMessage& m) {
    seen.push_back(m.lParam);
    s.Main().TrayIconMessage(m);
  });
  s.Advance(600);
  s.TrayClick();
  for (int pause : c.pause_ms) {
    s.Advance(pause);
    s.TrayClick();
  }
  EXPECT_EQ(seen, c.messages);
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_FALSE(Program.Hidden);
  EXPECT_FALSE(s.Main().Hide->Checked);
}

constexpr intptr_t kDown = WM_LBUTTONDOWN, kUp = WM_LBUTTONDOWN + 1, kDouble = WM_LBUTTONDOWN + 2;

INSTANTIATE_TEST_SUITE_P(
    Table, TrayPresses,
    ::testing::Values(
        PressesCase{"DoubleClick", {100}, {kDown, kUp, kDouble, kUp}},
        PressesCase{"ThirdPressIsANewClick", {100, 100}, {kDown, kUp, kDouble, kUp, kDown, kUp}},
        PressesCase{"TwoSlowClicks", {600}, {kDown, kUp, kDown, kUp}}),
    [](const auto& info) { return std::string(info.param.name); });

// The taskbar entry focuses the application window, which hands the focus on to the form
// that had it last. Here the window system gave that form the focus without raising it, so
// the hand-over shows as the form coming to the front.
class TaskbarEntry : public ::testing::TestWithParam<bool> {};

TEST_P(TaskbarEntry, HandsTheFocusToTheFormThatHadItLast) {
  const bool about_last = GetParam();
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "About");
  TForm* last = about_last ? static_cast<TForm*>(&s.About()) : &s.Main();
  TForm* front = about_last ? static_cast<TForm*>(&s.Main()) : &s.About();
  if (about_last) s.Click(s.On(s.Main().bmpClock, 20, 10));
  ASSERT_EQ(s.Display().Stacking().front(), front->Handle());
  s.Advance(600);
  s.Display().Focus(last->Handle());
  s.Process();
  ASSERT_EQ(Application->Windows().Focused(), last);
  ASSERT_EQ(s.Display().Stacking().front(), front->Handle());
  s.Advance(600);
  s.Display().Focus(Application->Handle());
  s.Process();
  EXPECT_EQ(Application->Windows().Focused(), last);
  EXPECT_EQ(s.Display().Stacking().front(), last->Handle());
  EXPECT_TRUE(s.About().Visible());
}

INSTANTIATE_TEST_SUITE_P(ClockOrAbout, TaskbarEntry, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "About" : "Clock"; });

// When the last of the program's windows goes, the focus goes to the application window,
// at the program's own request: the window system's focus that follows is not the user
// activating the taskbar entry, which would bring the hidden clock back.
TEST(Tray, WhenTheLastWindowHidesTheProgramFocusesTheApplicationWindow) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "About");
  s.ChooseFromMenu(s.On(s.Main().bmpClock), "Hide");
  ASSERT_TRUE(s.About().Visible());
  ASSERT_EQ(s.Display().FocusAsked(), s.About().Handle());
  s.Click(s.On(s.About().Title));
  ASSERT_FALSE(s.About().Visible());
  EXPECT_EQ(s.Display().FocusAsked(), Application->Handle());
  EXPECT_FALSE(s.Main().Visible());
  EXPECT_TRUE(Program.Hidden);
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

bool Mapped(TScenario& s, HWND h) {
  return s.Display().Surface(h)->mapped;
}

// A window manager may still iconify the program's windows (minimising the About window
// takes its whole group with it); the tray icon and the taskbar entry always bring them back.
enum class WayBack { kTrayLeft, kTrayRight, kTaskbar };

class IconifiedGroup : public ::testing::TestWithParam<WayBack> {};

TEST_P(IconifiedGroup, ComesBack) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "About");
  const HWND app = Application->Handle();
  s.Display().Iconify({s.About().Handle(), s.Main().Handle(), app});
  s.Process();
  ASSERT_FALSE(Mapped(s, s.Main().Handle()));
  switch (GetParam()) {
    case WayBack::kTrayLeft:
      s.TrayClick(TMouseButton::mbLeft);
      break;
    case WayBack::kTrayRight:
      s.TrayClick(TMouseButton::mbRight);
      break;
    case WayBack::kTaskbar:
      s.Display().Focus(app);
      s.Process();
      break;
  }
  EXPECT_TRUE(Mapped(s, s.Main().Handle()));
  EXPECT_TRUE(Mapped(s, s.About().Handle()));
  EXPECT_TRUE(Mapped(s, app));
  EXPECT_FALSE(Program.Hidden);  // brought back, not restored from Hide
  EXPECT_FALSE(s.Main().Hide->Checked);
}

INSTANTIATE_TEST_SUITE_P(TrayOrTaskbar, IconifiedGroup,
                         ::testing::Values(WayBack::kTrayLeft, WayBack::kTrayRight,
                                           WayBack::kTaskbar));

// After Hide the taskbar entry is the active one, so a taskbar's click on it asks to
// minimise it: one click brings the clock back all the same.
TEST(Taskbar, OneClickAfterHideBringsTheClockBack) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "Hide");
  ASSERT_FALSE(s.Main().Visible());
  const HWND app = Application->Handle();
  s.Display().Iconify({app});
  s.Process();
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_FALSE(Program.Hidden);
  EXPECT_TRUE(Mapped(s, app));
}

// While the clock is on the screen, minimising from the taskbar is the user's wish.
TEST(Taskbar, MinimisingAVisibleClockKeepsItMinimised) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  const HWND app = Application->Handle();
  s.Display().Iconify({s.Main().Handle(), app});
  s.Process();
  EXPECT_FALSE(Mapped(s, s.Main().Handle()));
  EXPECT_FALSE(Mapped(s, app));
  EXPECT_TRUE(s.Main().Visible());
}

}  // namespace
}  // namespace quorvel::testing
