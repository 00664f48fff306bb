// What a window system whose own loops run (Windows: a native menu's, a message box's) asks
// of the program through the seam: a turn of its loop without waiting, and the messages the
// system sends straight to a window's native window.
#include <gtest/gtest.h>

#include <vector>

#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};

const THeadlessBackend::TSurface& Face(TScenario& s) {
  return *s.Display().Surface(s.Main().Handle());
}

// The clock ticks and repaints in a turn the window system's loop asks for, and the answer
// is when to ask again; a turn with nothing due changes nothing. The headless display throws
// if the program waited in it: a turn must not.
TEST(NativeLoopTurn, TicksWhatIsDuePaintsAndTellsTheNextDeadline) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  ASSERT_EQ(s.Main().HMS->Caption(), "13:39:29");
  const int paints = Face(s).paints;

  s.Display().Advance(1000);  // the loop of the program itself does not run meanwhile
  const int next = s.Display().NativeLoopTurn();
  EXPECT_EQ(s.Main().HMS->Caption(), "13:39:28");
  EXPECT_GT(Face(s).paints, paints) << "the new seconds are put on the screen in the turn";
  // The 950 ms timer was due 50 ms ago and keeps its cadence.
  EXPECT_EQ(next, 900);

  const int painted = Face(s).paints;
  s.Display().Advance(100);
  EXPECT_EQ(s.Display().NativeLoopTurn(), 800);
  EXPECT_EQ(s.Main().HMS->Caption(), "13:39:28");
  EXPECT_EQ(Face(s).paints, painted) << "nothing changed, nothing painted";
}

// What the program queued for itself (a posted message) is handled in the turn, in order.
TEST(NativeLoopTurn, HandlesWhatIsQueued) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  std::vector<uintptr_t> seen;
  s.Main().HandleMessage(WM_USER + 7, [&](TMessage& m) { seen.push_back(m.wParam); });
  s.App().PostMessage(s.Main().Handle(), WM_USER + 7, 1, 0);
  s.App().PostMessage(s.Main().Handle(), WM_USER + 7, 2, 0);
  s.Display().NativeLoopTurn();
  EXPECT_EQ(seen, (std::vector<uintptr_t>{1, 2}));
}

// A quit asked in a turn (Exit chosen while a native box is up) tells the window system to
// close its loop, as the program's own modal loops close at a quit.
TEST(NativeLoopTurn, TellsTheLoopToCloseOnceTheProgramEnds) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.App().PostCall([&] { s.App().PostQuitMessage(0); });
  EXPECT_EQ(s.Display().NativeLoopTurn(), TBackendEvents::kTurnEnded);
  EXPECT_EQ(s.Display().NativeLoopTurn(), TBackendEvents::kTurnEnded) << "and stays ended";
}

// A tray icon's callback message, sent by the shell to the window's native window, reaches
// the form's message handler from the queue, after what came before it, with what it carried.
TEST(WindowMessage, ReachesTheFormsHandlerInTurn) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  std::vector<TMessage> seen;
  s.Main().HandleMessage(WM_TRAYICON, [&](TMessage& m) { seen.push_back(m); });
  s.Display().SendWindowMessage(s.Main().Handle(), WM_TRAYICON, 1, WM_MOUSEMOVE);
  s.Display().SendWindowMessage(s.Main().Handle(), WM_TRAYICON, 1, WM_RBUTTONUP);
  EXPECT_TRUE(seen.empty()) << "handled from the queue, not inside the report";
  s.Process();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].hwnd, s.Main().Handle());
  EXPECT_EQ(seen[0].msg, WM_TRAYICON);
  EXPECT_EQ(seen[0].wParam, 1u);
  EXPECT_EQ(seen[0].lParam, WM_MOUSEMOVE);
  EXPECT_EQ(seen[1].lParam, WM_RBUTTONUP);
}

// The program's own handler for the tray message runs: with the clock hidden, a right press
// there opens the menu. A message for a handle that names no window is dropped.
TEST(WindowMessage, DrivesTheProgramsTrayHandler) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.ChooseFromMenu({20, 20}, "Hide");
  ASSERT_FALSE(s.Main().Visible());
  bool menu_up = false;
  s.Display().WhenIdle([&] {
    for (TWindow* w : s.App().Windows().VisibleWindows()) {
      menu_up = menu_up || s.Display().Surface(w->Handle())->params.kind == TSurfaceKind::kMenu;
    }
    s.Display().Key(TKey::kEscape);
  });
  s.Display().SendWindowMessage(999, WM_TRAYICON, 1, WM_RBUTTONDOWN);
  s.Display().SendWindowMessage(s.Main().Handle(), WM_TRAYICON, 1, WM_RBUTTONDOWN);
  s.Process();
  EXPECT_TRUE(menu_up);
  EXPECT_EQ(s.Display().PendingSteps(), 0u);
}

}  // namespace
}  // namespace quorvel::testing
