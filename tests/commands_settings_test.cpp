// Scenarios of the window commands and the tray that meet the stored settings: closing from
// outside saves as Exit does, a stored Hidden waits for the first tick, and Exit removes the
// icon before it saves.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/registry/registry.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
const char kProduct[] = "Software\\Brevantis\\Quorvel";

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
  EXPECT_EQ(s.Registry().DwordValue(kProduct, "Left"), 40u);
}

INSTANTIATE_TEST_SUITE_P(ClockOrTaskbarEntry, CloseFromOutside, ::testing::Bool());

TEST(Tray, HiddenLoadedAtStartUpStaysVisibleUntilTheFirstTick) {
  TScenario s(kDay);
  s.Registry().Set({{kProduct,
                     {Dword("Top", 0), Dword("Left", 0), Dword("Hidden", 1), Dword("OnTop", 0),
                      Dword("YearEnd", 2001), Dword("LED Color", 0x0000ffff),
                      Dword("Background Color", 0x80000015)}}});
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
  s.Tick();  // a first run's settings are written at the first refresh
  ASSERT_EQ(s.Registry().DwordValue(kProduct, "Left"), 0u);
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
  EXPECT_EQ(s.Registry().DwordValue(kProduct, "Left"), 20u);
  EXPECT_TRUE(s.App().Terminated());
}

}  // namespace
}  // namespace quorvel::testing
