// Scenarios of the window commands and the tray that write the hive file's text before
// start-up or read it after: POSIX only, where the settings are that file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/registry/registry.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};

// Closed from outside, on the clock window (a key of the window manager) or on the taskbar
// entry, the clock leaves as Exit leaves: nothing of the session is lost.
class CloseFromOutside : public ::testing::TestWithParam<bool> {};

TEST_P(CloseFromOutside, RunsExit) {
  bool on_taskbar_entry = GetParam();
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.Press(s.On(s.Main().bmpClock, 5, 5));
  s.Move(s.On(s.Main().bmpClock, 45, 25));
  s.Release(s.On(s.Main().bmpClock, 45, 25));
  ASSERT_EQ(s.Main().Left(), 40);
  s.Display().RequestClose(on_taskbar_entry ? TApplication::kApplicationHandle : s.Main().Handle());
  s.Process();
  EXPECT_TRUE(s.App().Terminated());
  EXPECT_EQ(s.App().ExitCode(), 0);
  EXPECT_FALSE(s.TrayIconShown());
  EXPECT_NE(s.HiveText().find("\"Left\"=dword:00000028"), std::string::npos) << s.HiveText();
}

INSTANTIATE_TEST_SUITE_P(ClockOrTaskbarEntry, CloseFromOutside, ::testing::Bool());

TEST(Tray, HiddenLoadedAtStartUpStaysVisibleUntilTheFirstTick) {
  TScenario s(kDay);
  s.SetHive(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel]\n"
      "\"Top\"=dword:00000000\n\"Left\"=dword:00000000\n\"Hidden\"=dword:00000001\n"
      "\"OnTop\"=dword:00000000\n\"YearEnd\"=dword:000007d1\n"
      "\"LED Color\"=dword:0000ffff\n\"Background Color\"=dword:80000015\n");
  ASSERT_TRUE(s.Start());
  s.TrayClick();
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
