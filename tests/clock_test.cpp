// The clock face: the countdown formula, start-up and activation, dragging, and the error box.
#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

struct CountdownCase {
  TLocalTime now;
  uint16_t target;  // 16 bits, as the settings store keeps it
  const char* days;
  const char* hms;
};

class Countdown : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(Countdown, ShowsDaysAndTimeLeft) {
  const CountdownCase& c = GetParam();
  TScenario s({1999, 6, 1, 12, 0, 0});
  ASSERT_TRUE(s.Start());
  s.Display().SetLocalTime(c.now);
  Program.YearEnd = c.target;
  s.Main().UpdateCountdown(nullptr);
  EXPECT_EQ(s.Main().Days->Caption(), c.days);
  EXPECT_EQ(s.Main().HMS->Caption(), c.hms);
}

INSTANTIATE_TEST_SUITE_P(Table, Countdown,
                         ::testing::Values(
                             // 31 December: no days, only the rest of the day.
                             CountdownCase{{1999, 12, 31, 10, 20, 30}, 2000, "0", "13:39:29"},
                             // Every month counts 30 days: not 364, and October's 31st shows 60.
                             CountdownCase{{1999, 1, 1, 0, 0, 0}, 2000, "360", "23:59:59"},
                             CountdownCase{{1999, 10, 31, 9, 5, 50}, 2000, "60", "14:54:09"},
                             CountdownCase{{1999, 11, 30, 0, 0, 0}, 2000, "31", "23:59:59"},
                             CountdownCase{{1998, 6, 15, 12, 0, 0}, 2001, "926", "11:59:59"},
                             CountdownCase{{2000, 12, 31, 23, 59, 59}, 2001, "0", "00:00:00"},
                             // Single digits are padded.
                             CountdownCase{{1999, 5, 5, 23, 50, 50}, 2000, "236", "00:09:09"},
                             CountdownCase{{1999, 5, 5, 13, 49, 49}, 2000, "236", "10:10:10"},
                             // A target already passed shows 0 days, not a wrapped count.
                             CountdownCase{{2000, 6, 15, 12, 0, 0}, 2000, "0", "11:59:59"},
                             CountdownCase{{2000, 12, 30, 0, 0, 0}, 2000, "0", "23:59:59"},
                             // A far target counts in 16 bits: never more than five digits.
                             // 70000 is stored as 4464; 899556 days wrap to 47588.
                             CountdownCase{{1999, 6, 15, 0, 0, 0}, 4464, "47588", "23:59:59"},
                             CountdownCase{{1999, 12, 31, 0, 0, 0}, 2179, "65335", "23:59:59"},
                             CountdownCase{{1999, 12, 31, 0, 0, 0}, 2180, "164", "23:59:59"}));

TEST(StartUp, FirstActivationSizesTheWindowAndRefreshesOnce) {
  TScenario s({1999, 12, 31, 10, 20, 30});
  ASSERT_TRUE(s.Create());
  EXPECT_EQ(s.Main().Width(), 337);  // the design size until the first activation
  EXPECT_EQ(s.Main().Left(), 0);     // placed at the corner, not at the design position
  EXPECT_EQ(s.Main().Top(), 0);
  s.ShowClock();
  EXPECT_EQ(s.Main().Width(), 196);
  EXPECT_EQ(s.Main().Height(), 38);
  EXPECT_EQ(s.Main().ClientWidth(), 196);
  EXPECT_EQ(s.Main().Days->Caption(), "365");
  EXPECT_EQ(s.Main().HMS->Caption(), "13:39:29");
  EXPECT_EQ(Program.TrayFrame, 1);
  EXPECT_TRUE(s.Main().Ends2001->Checked);
  EXPECT_FALSE(s.Main().Ends2000->Checked);
  // The display's surface is the face's size too, at the corner.
  const auto* surface = s.Display().Surface(s.Main().Handle());
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->bounds, TRect::FromSize(0, 0, 196, 38));
  EXPECT_TRUE(surface->mapped);
}

TEST(StartUp, TheTaskbarEntryShowsTheProgramsIcon) {
  TScenario s({1999, 12, 31, 10, 20, 30});
  ASSERT_TRUE(s.Start());
  const auto* entry = s.Display().Surface(TApplication::kApplicationHandle);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->icon, nullptr);
  EXPECT_EQ(*entry->icon, s.Main().Image1->Picture().Pixels());  // the left-swung pendulum
}

TEST(StartUp, RefreshesEveryTickFromTheLocalClock) {
  TScenario s({1999, 12, 31, 10, 20, 30});
  ASSERT_TRUE(s.Start());
  s.Tick();
  EXPECT_EQ(s.Main().HMS->Caption(), "13:39:29");  // 950 ms later: still the same second
  s.Tick();
  EXPECT_EQ(s.Main().HMS->Caption(), "13:39:28");
  EXPECT_EQ(Program.TrayFrame, 3);
}

TEST(StartUp, TicksBeforeTheFirstActivationDoNothing) {
  TScenario s({1999, 12, 31, 10, 20, 30});
  ASSERT_TRUE(s.Create());
  s.Tick(3);
  EXPECT_EQ(s.Main().Days->Caption(), "2001");
  EXPECT_EQ(s.Main().HMS->Caption(), "00:00:00");
  EXPECT_EQ(Program.TrayFrame, 0);
  EXPECT_FALSE(s.TrayIconShown());
}

TEST(StartUp, FocusBackFromAnotherProgramDoesNotActivateAgain) {
  TScenario s({1999, 12, 31, 10, 20, 30});
  ASSERT_TRUE(s.Start());
  s.Tick(2);
  ASSERT_EQ(Program.TrayFrame, 3);
  s.Advance(600);  // past the settling of the start-up focus request
  s.Display().Focus(s.Main().Handle());
  s.Process();
  EXPECT_EQ(Program.TrayFrame, 3);
}

// The drag: a left press on any part of the face, then moves, keep the pressed point under
// the pointer.
class Drag : public ::testing::TestWithParam<int> {};

TEST_P(Drag, PressedPointStaysUnderThePointer) {
  TScenario s({1999, 12, 31, 10, 20, 30});
  ASSERT_TRUE(s.Start());
  TControl* controls[] = {s.Main().bmpClock, s.Main().Days, s.Main().HMS};
  TControl* pressed = controls[GetParam()];
  TPoint start = s.On(pressed, 5, 7);
  s.Press(start);
  EXPECT_TRUE(Program.Dragging);
  // Small steps, then one far ahead of the window: capture keeps the moves coming.
  TPoint moves[] = {{start.x + 3, start.y + 1},
                    {start.x + 40, start.y + 25},
                    {start.x + 400, start.y + 300},
                    {start.x + 390, start.y + 310}};
  for (TPoint m : moves) {
    s.Move(m);
    EXPECT_EQ(s.Main().Left(), m.x - (start.x - 0));
    EXPECT_EQ(s.Main().Top(), m.y - (start.y - 0));
    EXPECT_EQ(s.On(pressed, 5, 7), m);
  }
  s.Release(moves[3]);
  EXPECT_FALSE(Program.Dragging);
  s.Move({10, 10});
  EXPECT_EQ(s.Main().Left(), 390);
  EXPECT_EQ(s.Main().Top(), 310);
}

INSTANTIATE_TEST_SUITE_P(FaceAndLabels, Drag, ::testing::Values(0, 1, 2));

TEST(DragState, MovesWithoutALeftPressDoNothingAndColumn96IsHMS) {
  TScenario s({1999, 12, 31, 10, 20, 30});
  ASSERT_TRUE(s.Start());
  s.Move({50, 20});
  s.Move({90, 30});
  EXPECT_EQ(s.Main().Left(), 0);
  // x = 96 lies in both labels; HMS is on top and gets the press, at its own x = 0.
  s.Press({96, 10});
  EXPECT_EQ(Program.DragX, 0);
  EXPECT_EQ(Program.DragY, 7);
  // A second left press during a drag records the point anew.
  s.Press({100, 12});
  EXPECT_EQ(Program.DragX, 4);
  s.Release({100, 12});
  EXPECT_FALSE(Program.Dragging);
  // A release with no drag under way clears nothing else.
  s.Release({100, 12}, TMouseButton::mbMiddle);
  EXPECT_FALSE(Program.Dragging);
  EXPECT_EQ(s.Main().Left(), 0);
}

// Failures in handlers: the box says the message with a full stop, and the program goes on.
TEST(ErrorBox, ReportsHandlerFailureAndCarriesOn) {
  TScenario s({1999, 12, 31, 10, 20, 30});
  ASSERT_TRUE(s.Start());
  int ticks = 0;
  s.Main().Timer->OnTimer = [&](TObject*) {
    ++ticks;
    throw forms::Exception(ticks == 1 ? "Something broke" : "Ends with a stop.");
  };
  std::string text, caption;
  bool stop = false;
  s.AnswerMessageBox("OK", &text, &caption, &stop);
  s.Tick();
  EXPECT_EQ(text, "Something broke.");
  EXPECT_EQ(caption, "Quorvel");
  EXPECT_TRUE(stop);
  s.AnswerMessageBox("OK", &text);
  s.Tick();
  EXPECT_EQ(text, "Ends with a stop..");
  EXPECT_TRUE(s.Main().Timer->Enabled());
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace quorvel::testing
