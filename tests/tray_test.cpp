// The notification-area icon: the swing, the tooltip, and the way back to a hidden clock.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/registry/registry.h"
#include "platform/winapi/notify_icon.h"
#include "platform/winapi/window_calls.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};

uint32_t IconKey(TScenario& s) {
  return s.Display().Tray().begin()->first;
}

void TrayPress(TScenario& s, TMouseButton b) {
  s.Display().TrayInput(IconKey(s), TMouseAction::kPress, b);
  s.Display().TrayInput(IconKey(s), TMouseAction::kRelease, b);
  s.Process();
}

TEST(Tray, SwingsLeftStraightRightStraightAndRestartsAtEachActivation) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  std::vector<int> frames{s.TrayFrameShown()};
  for (int i = 0; i < 5; ++i) {
    s.Tick();
    frames.push_back(s.TrayFrameShown());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 2, 1, 2}));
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

TEST(Tray, PressesActOnlyWhileTheClockIsNotVisible) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  TrayPress(s, TMouseButton::mbLeft);
  EXPECT_FALSE(Program.Hidden);
  int popups = 0;
  s.Main().ControlMenu->OnPopup = [&](TObject*) { ++popups; };
  TrayPress(s, TMouseButton::mbRight);
  EXPECT_EQ(popups, 0);

  s.ChooseFromMenu({20, 20}, "Hide");
  ASSERT_FALSE(s.Main().Visible());
  popups = 0;
  // A right press opens the menu near the bottom-right corner of the screen.
  s.Advance(600);  // not a double click with the earlier press
  s.Display().WhenIdle([&] { s.Display().Key(TKey::kEscape); });
  TrayPress(s, TMouseButton::mbRight);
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

TEST(Tray, FocusTheWindowSystemHandsOnAfterAHideIsNotTheUsers) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "About");
  s.Main().HideClick(nullptr);
  s.Click(s.On(s.About().Title));
  ASSERT_FALSE(s.About().Visible());
  // A window manager gives the focus to the application window, the one left mapped.
  s.Display().Focus(Application->Handle());
  s.Process();
  EXPECT_FALSE(s.Main().Visible());
  EXPECT_TRUE(Program.Hidden);
}

TEST(Tray, HiddenLoadedAtStartUpStaysVisibleUntilTheFirstTick) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  Program.Hidden = true;  // as the settings would have it
  TrayPress(s, TMouseButton::mbLeft);
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_TRUE(Program.Hidden);
  s.Tick();
  EXPECT_FALSE(s.Main().Visible());
  EXPECT_TRUE(s.TrayIconShown());
}

TEST(Tray, ExitRemovesTheIconBeforeSaving) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  std::string hive_before = s.HiveText();
  bool icon_at_first_write = true;
  forms::RegistrySetWriteFault([&](std::string_view) {
    icon_at_first_write = icon_at_first_write && s.TrayIconShown();
    return 0;
  });
  // Drag first, so that the save has something new to write.
  s.Press({5, 5});
  s.Move({25, 5});
  s.Release({25, 5});
  s.ChooseFromMenu({30, 20}, "Exit");
  forms::RegistrySetWriteFault(nullptr);
  EXPECT_FALSE(icon_at_first_write);
  EXPECT_NE(s.HiveText(), hive_before);
  EXPECT_TRUE(s.App().Terminated());
}

}  // namespace
}  // namespace quorvel::testing
