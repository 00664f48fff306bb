// A press on a window that a modal dialog disables: the dialog comes back to the front with
// the keyboard focus, also from the window manager's icons; the press does nothing more.
#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "platform/widgets/color_chooser.h"
#include "platform/widgets/message_form.h"
#include "tests/harness.h"

#include <cerrno>

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
const TLocalTime kLastSeconds2000{2000, 12, 31, 23, 59, 57};

TForm* Focused() {
  return dynamic_cast<TForm*>(Application->Windows().Focused());
}

TSurfaceId Front(TScenario& s) {
  return s.Display().Stacking().empty() ? 0 : s.Display().Stacking().front();
}

// What the user finds once the press is done, and whether Escape then reached the dialog.
struct Found {
  bool dialog_focused = false;
  bool dialog_in_front = false;
  bool dialog_mapped = false;
  bool focus_asked = false;
  bool menu_opened = false;
  bool escape_closed_it = true;
};

// Runs `press` while the dialog that `open` brings up is waiting, then Escape; the dialog
// found focused in the first step is the one looked at.
template <typename TDialog>
Found PressWhileModal(TScenario& s, const std::function<void()>& open,
                      const std::function<void(TDialog*)>& press) {
  Found found;
  TDialog* dialog = nullptr;
  s.Display().WhenIdle([&] {
    dialog = dynamic_cast<TDialog*>(Focused());
    ASSERT_NE(dialog, nullptr);
    press(dialog);
  });
  s.Display().WhenIdle([&] {
    found.dialog_focused = Focused() == dialog;
    found.dialog_in_front = Front(s) == dialog->Handle();
    found.dialog_mapped = s.Display().Surface(dialog->Handle())->mapped;
    found.focus_asked = s.Display().FocusAsked() == dialog->Handle();
    found.menu_opened = s.Main().ControlMenu->Window() != nullptr;
    s.Display().Key(TKey::kEscape);
  });
  // Finds the dialog still waiting only when Escape went elsewhere; it is closed then.
  s.Display().WhenIdle([&] {
    if (Focused() != dialog) return;
    found.escape_closed_it = false;
    dialog->CloseRequested();
  });
  open();
  return found;
}

struct PressCase {
  const char* name;
  TMouseButton button;
  bool dialog_iconified;    // the user minimised the dialog first
  bool focus_only = false;  // no press: the window manager focuses the clock (Alt+Tab)
};

// Alt+Tab reaches a disabled window as the window manager's focus, which is answered alike.
class PressOnTheClockUnderTheChooser : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressOnTheClockUnderTheChooser, BringsTheChooserBackWithTheFocus) {
  const PressCase& c = GetParam();
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  const TPoint face = s.On(s.Main().bmpClock, 20, 10);
  s.QueueMenuChoice(face, "LED Color");
  Found found = PressWhileModal<TColorChooser>(
      s, [&] { s.OpenMenu(face); },
      [&](TColorChooser* chooser) {
        if (c.dialog_iconified) s.Display().Iconify({chooser->Handle()});
        if (c.focus_only) {
          s.Display().Focus(s.Main().Handle(), true);
          return;
        }
        s.Display().Press(face, c.button);
        s.Display().Release(face, c.button);
      });
  EXPECT_TRUE(found.dialog_mapped);
  EXPECT_TRUE(found.dialog_in_front);
  EXPECT_TRUE(found.dialog_focused);
  EXPECT_TRUE(found.focus_asked);
  EXPECT_FALSE(found.menu_opened);
  EXPECT_TRUE(found.escape_closed_it);
  EXPECT_EQ(s.Display().PendingSteps(), 1u);
  EXPECT_TRUE(s.Main().Enabled());
  EXPECT_EQ(s.Main().Left(), 0);
  EXPECT_FALSE(Application->Windows().Iconic(s.Main().Handle()));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PressOnTheClockUnderTheChooser,
    ::testing::Values(PressCase{"Left", TMouseButton::mbLeft, false},
                      PressCase{"Right", TMouseButton::mbRight, false},
                      PressCase{"Middle", TMouseButton::mbMiddle, false},
                      PressCase{"LeftOnAMinimisedChooser", TMouseButton::mbLeft, true},
                      PressCase{"RightOnAMinimisedChooser", TMouseButton::mbRight, true},
                      PressCase{"AltTabToTheClock", TMouseButton::mbLeft, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The reminder comes over the chooser and takes the activation, as the end of the countdown
// always does; a click on it, disabled as it is, hands the user back to the chooser.
TEST(PressOnADisabledWindow, TheReminderOverTheChooserLeadsBackToIt) {
  TScenario s(kLastSeconds2000);
  ASSERT_TRUE(s.Start());
  const TPoint face = s.On(s.Main().bmpClock, 20, 10);
  s.QueueMenuChoice(face, "LED Color");
  bool about_on_top = false;
  bool about_focused = false;
  Found found = PressWhileModal<TColorChooser>(
      s, [&] { s.OpenMenu(face); },
      [&](TColorChooser*) {
        s.Display().Advance(4 * 950);
        s.Process();
        about_on_top = s.About().Visible() && Front(s) == s.About().Handle();
        about_focused = Focused() == &s.About();
        TPoint on_about = s.On(s.About().TY, 10, 5);
        s.Display().Press(on_about);
        s.Display().Release(on_about);
      });
  EXPECT_TRUE(about_on_top);
  EXPECT_TRUE(about_focused);
  EXPECT_TRUE(found.dialog_in_front);
  EXPECT_TRUE(found.dialog_focused);
  EXPECT_TRUE(found.escape_closed_it);
  // The click on the disabled reminder did not end the program.
  EXPECT_FALSE(s.App().Terminated());
  EXPECT_TRUE(s.About().Visible());
}

// Saving fails at Exit: the box that says so, minimised, comes back at a press on the clock.
TEST(PressOnADisabledWindow, BringsAMinimisedMessageBoxBack) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  // Moved, so that Exit has something to write.
  s.Press(s.On(s.Main().bmpClock, 5, 5));
  s.Move(s.On(s.Main().bmpClock, 45, 25));
  s.Release(s.On(s.Main().bmpClock, 45, 25));
  ASSERT_EQ(s.Main().Left(), 40);
  // Every step of a save fails: the hive file's first, the registry's one on Windows.
  RegistrySetWriteFault([](std::string_view) { return EIO; });
  const TPoint face = s.On(s.Main().bmpClock, 20, 10);
  s.QueueMenuChoice(face, "Exit");
  Found found = PressWhileModal<TMessageForm>(
      s,
      [&] {
        // The box that names the value that failed comes next.
        s.AnswerMessageBox("OK");
        s.AnswerMessageBox("OK");
        s.OpenMenu(face);
      },
      [&](TMessageForm* box) {
        s.Display().Iconify({box->Handle()});
        s.Display().Press(face, TMouseButton::mbLeft);
        s.Display().Release(face, TMouseButton::mbLeft);
      });
  RegistrySetWriteFault(nullptr);
  EXPECT_TRUE(found.dialog_mapped);
  EXPECT_TRUE(found.dialog_in_front);
  EXPECT_TRUE(found.dialog_focused);
  EXPECT_TRUE(found.escape_closed_it);
  EXPECT_FALSE(Application->Windows().AnyIconic());
}

}  // namespace
}  // namespace quorvel::testing
