// The target year and the end of the countdown: the two commands, the year 2000 fixing the
// target to 2001, and from 2001 on the stopped clock with the reminder.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const char kRequest[] =
    "We thoroughly enjoyed creating this product.  If you enjoy using it, please send $5 US to "
    "the address below.";
const char kReminder[] =
    "We see you have enjoyed usng this product.  Do you not think it is time you sent the $5 US "
    "to the address below.";

const char kProduct[] = "Software\\Brevantis\\Quorvel";

// A settings key that holds every value, so that only the target year differs from a
// first run's.
std::vector<TRegKey> StoredTarget(int year_end) {
  return {{kProduct,
           {Dword("Top", 0), Dword("Left", 0), Dword("Hidden", 0), Dword("OnTop", 0),
            Dword("YearEnd", uint32_t(year_end)), Dword("LED Color", 0x0000ffff),
            Dword("Background Color", 0x80000015)}}};
}

// One user step: some refresh intervals, or a pick from the context menu ("" opens it and
// dismisses it).
struct Step {
  int ticks = 0;
  const char* choose = nullptr;
};
Step Ticks(int n) {
  return {n, nullptr};
}
Step Choose(const char* caption) {
  return {0, caption};
}

void Perform(TScenario& s, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.choose) {
      s.ChooseFromMenu(s.On(s.Main().bmpClock, 20, 10), step.choose);
    } else {
      s.Tick(step.ticks);
    }
  }
}

// What the user sees of the countdown and its target, plus the refresh count since the last
// activation (each refresh that writes the labels steps the animation once).
struct Seen {
  bool ends2000 = false;
  bool ends2001 = false;
  bool ends2000_enabled = true;
  int year_end = 0;
  std::string days;
  std::string hms;
  bool timer = true;
  bool about = false;
  std::string ty;
  int frame = 0;
  friend bool operator==(const Seen&, const Seen&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Seen& v) {
    return o << "{marks " << v.ends2000 << v.ends2001 << " enabled " << v.ends2000_enabled
             << " year " << v.year_end << " \"" << v.days << "\" \"" << v.hms << "\" timer "
             << v.timer << " about " << v.about << " ty \"" << v.ty << "\" frame " << v.frame
             << "}";
  }
};

Seen Look(const TScenario& s) {
  return {s.Main().Ends2000->Checked, s.Main().Ends2001->Checked,
          s.Main().Ends2000->Enabled, Program.YearEnd,
          s.Main().Days->Caption(),   s.Main().HMS->Caption(),
          s.Main().Timer->Enabled(),  s.About().Visible(),
          s.About().TY->Caption(),    Program.TrayFrame};
}

struct YearCase {
  const char* name;
  TLocalTime start;
  int stored;  // the stored target; 0 for a first run (2001)
  std::vector<Step> steps;
  Seen want;
};

void PrintTo(const YearCase& c, std::ostream* out) {
  *out << c.name;
}

class YearEndScenario : public ::testing::TestWithParam<YearCase> {};

TEST_P(YearEndScenario, TargetAndDisplayFollowTheDateAndTheCommands) {
  const YearCase& c = GetParam();
  TScenario s(c.start);
  if (c.stored) s.Registry().Set(StoredTarget(c.stored));
  ASSERT_TRUE(s.Start());
  Perform(s, c.steps);
  EXPECT_EQ(Look(s), c.want);
}

const TLocalTime kJune1999 = {1999, 6, 1, 12, 0, 0};
const TLocalTime kLastSeconds1999 = {1999, 12, 31, 23, 59, 57};
const TLocalTime kJune2000 = {2000, 6, 1, 12, 0, 0};
const TLocalTime kLastSeconds2000 = {2000, 12, 31, 23, 59, 57};
const TLocalTime kMarch2001 = {2001, 3, 1, 12, 0, 0};

// Counting: 575 days to 2001 from 1 June 1999, 210 to 2000.
const YearCase kCounting[] = {
    {"Ends2000CountsAYearLess",
     kJune1999,
     0,
     {Choose("Ends 2000")},
     {true, false, true, 2000, "210", "11:59:59", true, false, kRequest, 2}},
    {"Ends2001BringsItBack",
     kJune1999,
     0,
     {Choose("Ends 2000"), Choose("Ends 2001")},
     {false, true, true, 2001, "575", "11:59:59", true, false, kRequest, 3}},
    // Choosing the checked item again runs no refresh: the animation does not step.
    {"Ends2001AgainDoesNothing",
     kJune1999,
     0,
     {Choose("Ends 2001")},
     {false, true, true, 2001, "575", "11:59:59", true, false, kRequest, 1}},
    {"Ends2000AgainDoesNothing",
     kJune1999,
     2000,
     {Choose("Ends 2000")},
     {true, false, true, 2000, "210", "11:59:59", true, false, kRequest, 1}},
    // Any other stored target checks "Ends 2000"; the commands move only the marks.
    {"Stored1999ChecksEnds2000",
     kJune1999,
     1999,
     {},
     {true, false, true, 1999, "0", "11:59:59", true, false, kRequest, 1}},
    {"Stored1999StaysOnEnds2001",
     kJune1999,
     1999,
     {Choose("Ends 2001")},
     {false, true, true, 1999, "0", "11:59:59", true, false, kRequest, 1}},
    {"Stored1999StaysOnEnds2000",
     kJune1999,
     1999,
     {Choose("Ends 2001"), Choose("Ends 2000")},
     {true, false, true, 1999, "0", "11:59:59", true, false, kRequest, 1}},
};

// Across midnight into 2000 with the target 2000: the past target shows 0 days until the next
// pop-up of the menu moves it to 2001.
const YearCase kInto2000[] = {
    {"LastDisplayOf1999",
     kLastSeconds1999,
     2000,
     {Ticks(3)},
     {true, false, true, 2000, "0", "00:00:00", true, false, kRequest, 4}},
    {"In2000ThePastTargetShowsZero",
     kLastSeconds1999,
     2000,
     {Ticks(4)},
     {true, false, true, 2000, "0", "23:59:59", true, false, kRequest, 1}},
    {"NextPopupMovesTheTargetTo2001",
     kLastSeconds1999,
     2000,
     {Ticks(4), Choose("")},
     {false, true, false, 2001, "360", "23:59:59", true, false, kRequest, 2}},
    {"StartedIn2000",
     kJune2000,
     0,
     {},
     {false, true, true, 2001, "210", "11:59:59", true, false, kRequest, 1}},
    {"StartedIn2000FirstPopupGreys",
     kJune2000,
     0,
     {Choose("")},
     {false, true, false, 2001, "210", "11:59:59", true, false, kRequest, 1}},
    {"StartedIn2000WithTarget2000",
     kJune2000,
     2000,
     {Choose("")},
     {false, true, false, 2001, "210", "11:59:59", true, false, kRequest, 2}},
};

// Into 2001: the labels keep the last display, the clock stops and the reminder comes up.
const YearCase kOver[] = {
    {"LastDisplayOf2000",
     kLastSeconds2000,
     0,
     {Ticks(3)},
     {false, true, true, 2001, "0", "00:00:00", true, false, kRequest, 4}},
    {"In2001TheClockStops",
     kLastSeconds2000,
     0,
     {Ticks(4)},
     {false, true, true, 2001, "0", "00:00:00", false, true, kReminder, 4}},
    {"NoTickAfterTheStop",
     kLastSeconds2000,
     0,
     {Ticks(4), Ticks(5)},
     {false, true, true, 2001, "0", "00:00:00", false, true, kReminder, 4}},
    {"StartedIn2001KeepsTheDescriptionCaptions",
     kMarch2001,
     0,
     {Ticks(3)},
     {false, true, true, 2001, "2001", "00:00:00", false, true, kReminder, 0}},
    {"OverTheMenuStillOpens",
     kMarch2001,
     0,
     {Choose("")},
     {false, true, false, 2001, "2001", "00:00:00", false, true, kReminder, 0}},
    {"OverThePopupMovesTarget2000To2001",
     kMarch2001,
     2000,
     {Choose("")},
     {false, true, false, 2001, "2001", "00:00:00", false, true, kReminder, 0}},
};

std::string CaseName(const ::testing::TestParamInfo<YearCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(YearEndCounting, YearEndScenario, ::testing::ValuesIn(kCounting),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(YearEndInto2000, YearEndScenario, ::testing::ValuesIn(kInto2000),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(YearEndInto2001, YearEndScenario, ::testing::ValuesIn(kOver), CaseName);

TEST(YearEndOver, MidnightOf2000LeavesTheTrayOnItsLastFrameAndTheOnTopMarkAsItWas) {
  TScenario s(kLastSeconds2000);
  ASSERT_TRUE(s.Start());
  s.Tick(3);
  const bool on_top = s.Main().OnTop->Checked;
  const int frame = s.TrayFrameShown();
  ASSERT_NE(frame, 0);
  s.Tick();
  ASSERT_FALSE(s.Main().Timer->Enabled());
  EXPECT_EQ(s.Main().OnTop->Checked, on_top);  // inverted twice by the two About showings
  EXPECT_EQ(Application->Windows().Focused(), &s.About());
  const int updates = s.Display().Tray().begin()->second.updates;
  s.Tick(5);
  EXPECT_EQ(s.TrayFrameShown(), frame);
  EXPECT_EQ(s.Display().Tray().begin()->second.updates, updates);
}

TEST(YearEndOver, StartedIn2001AddsTheIconOnItsFirstFrameWithNoTip) {
  TScenario s(kMarch2001);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.TrayIconShown());
  EXPECT_EQ(s.TrayFrameShown(), 1);
  EXPECT_EQ(s.TrayTip(), "");
  EXPECT_EQ(Application->Windows().Focused(), &s.About());
}

TEST(YearEndOver, AClickOnTheClockBringsTheReminderBackToTheFront) {
  TScenario s(kMarch2001);
  ASSERT_TRUE(s.Start());
  const int updates = s.Display().Tray().begin()->second.updates;
  s.Click(s.On(s.Main().bmpClock, 20, 10));
  EXPECT_GT(s.Display().Tray().begin()->second.updates, updates);  // the activation's refresh
  EXPECT_TRUE(s.About().Visible());
  EXPECT_EQ(s.About().TY->Caption(), kReminder);
  EXPECT_EQ(Application->Windows().Focused(), &s.About());
  ASSERT_FALSE(s.Display().Stacking().empty());
  EXPECT_EQ(s.Display().Stacking().front(), s.About().Handle());
}

TEST(YearEndOver, AClickOnTheAboutWindowEndsWithoutSaving) {
  TScenario s(kMarch2001);
  // Any save would write 2001 in place of this target.
  s.Registry().Set(StoredTarget(1999));
  ASSERT_TRUE(s.Start());
  const auto stored = s.Registry().Values(kProduct);
  s.Registry().CountChanges();
  s.Click(s.On(s.About().TY, 10, 5));
  EXPECT_TRUE(s.App().Terminated());
  EXPECT_EQ(s.App().ExitCode(), 0);
  EXPECT_FALSE(s.TrayIconShown());
  EXPECT_EQ(s.Registry().Changes(), 0);
  EXPECT_EQ(s.Registry().Values(kProduct), stored);
  EXPECT_EQ(s.Registry().DwordValue(kProduct, "YearEnd"), 1999u);
}

}  // namespace
}  // namespace quorvel::testing
