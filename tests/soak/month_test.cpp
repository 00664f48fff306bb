// A month of the clock's life in one run: a tick every 950 ms from mid-December 1999 to
// mid-January 2000, across the turn of the year with the target first at 2000, with the
// menu opened every hour, the About window visited, the clock hidden and brought back
// from the tray and recoloured every day; then on into 2001 and the end. Memory in use
// stays where the first day left it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>

#include <optional>
#include <string>

#include "tests/harness.h"

namespace quorvel::testing {
namespace {

constexpr int64_t kTickMs = 950;
constexpr int64_t kTicksPerHour = 3600 * 1000 / kTickMs;

size_t HeapInUse() {
  return mallinfo2().uordblks;
}

void Tick(TScenario& s) {
  s.Display().Advance(kTickMs);
  s.Process();
}

// The things a user does now and then, by the hour.
void Visit(TScenario& s, int64_t hour) {
  TPoint face = s.On(s.Main().bmpClock, 40, 10);
  if (hour % 24 == 3) {  // hidden, and back from the tray
    s.ChooseFromMenu(face, "Hide");
    s.TrayClick();
  } else if (hour % 24 == 9) {
    s.QueueMenuChoice(face, "LED Color");
    s.AnswerColor(hour % 48 == 9 ? std::optional<TColor>(clLime) : std::nullopt);
    s.OpenMenu(face);
  } else if (hour % 6 == 1) {
    s.ChooseFromMenu(face, "About");
    s.Click(s.On(s.About().Title));
  } else {
    s.ChooseFromMenu(face, "");  // opened and dismissed
  }
}

TEST(Month, OfTicksKeepsMemoryFlatAndTheCountRight) {
  TScenario s({1999, 12, 17, 0, 0, 0});
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu(s.On(s.Main().bmpClock), "Ends 2000");
  size_t after_first_day = 0;
  const int64_t hours = 31 * 24;
  for (int64_t hour = 0; hour < hours; ++hour) {
    for (int64_t i = 0; i < kTicksPerHour; ++i) Tick(s);
    Visit(s, hour);
    ASSERT_FALSE(s.App().Terminated());
    if (hour == 23) after_first_day = HeapInUse();
  }
  // Mid-January 2000: the menu has moved the target to 2001 on the way.
  TLocalTime now = s.Display().LocalTime();
  ASSERT_EQ(now.year, 2000);
  ASSERT_EQ(now.month, 1);
  EXPECT_EQ(Program.YearEnd, 2001);
  EXPECT_FALSE(s.Main().Ends2000->Enabled);
  EXPECT_EQ(s.Main().Days->Caption(), std::to_string(30 * 11 + 31 - now.day));
  EXPECT_TRUE(s.Main().Visible());
  const size_t after_month = HeapInUse();
  std::printf("heap in use: %zu bytes after the first day, %zu after the month\n", after_first_day,
              after_month);
  EXPECT_LE(after_month, after_first_day + 16 * 1024)
      << "first day " << after_first_day << " bytes, month " << after_month;

  // Into 2001: the clock stops, the About window shows the reminder.
  s.Display().SetLocalTime({2000, 12, 31, 23, 59, 50});
  for (int i = 0; i < 20; ++i) Tick(s);
  EXPECT_TRUE(Program.CountdownOver);
  EXPECT_FALSE(s.Main().Timer->Enabled());
  EXPECT_TRUE(s.About().Visible());
}

}  // namespace
}  // namespace quorvel::testing
