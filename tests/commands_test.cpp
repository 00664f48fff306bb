// The context menu and the window commands: On Top, Hide, the colours, Exit.
#include <gtest/gtest.h>

#include "platform/widgets/color_chooser.h"
#include "platform/widgets/menu_window.h"
#include "platform/widgets/message_form.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};

bool Above(TScenario& s) {
  return s.Display().Surface(s.Main().Handle())->above;
}

struct MenuCase {
  int control;  // 0 face, 1 Days, 2 HMS
  TMouseButton button;
};

class MenuOpens : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuOpens, AtThePointerOnceAndTheWindowStays) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  // Away from the corner, so that the conversion to the screen shows.
  s.Press({5, 5});
  s.Move({105, 205});
  s.Release({105, 205});
  ASSERT_EQ(s.Main().Left(), 100);
  TControl* controls[] = {s.Main().bmpClock, s.Main().Days, s.Main().HMS};
  TPoint at = s.On(controls[GetParam().control], 6, 9);
  int popups = 0;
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
  s.Display().WhenIdle([&] { s.Display().Advance(2000); });
  s.Display().WhenIdle([&] {
    in_menu = s.Main().HMS->Caption();
    s.ClickMenuItem(s.Main().clrLED);
  });
  s.Display().WhenIdle([&] { s.Display().Advance(2000); });
  s.Display().WhenIdle([&] { in_chooser = s.Main().HMS->Caption(); });
  s.AnswerColor(std::nullopt);
  s.Press({20, 20}, TMouseButton::mbRight);
  EXPECT_EQ(in_menu, "13:39:27");
  EXPECT_EQ(in_chooser, "13:39:25");
}

TEST(OnTop, EachChoiceFlipsTheMarkAndTheStacking) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  bool start = s.Main().OnTop->Checked;
  EXPECT_EQ(Above(s), start);
  s.ChooseFromMenu({20, 20}, "On Top");
  EXPECT_EQ(s.Main().OnTop->Checked, !start);
  EXPECT_EQ(Above(s), !start);
  s.ChooseFromMenu({20, 20}, "On Top");
  EXPECT_EQ(s.Main().OnTop->Checked, start);
  EXPECT_EQ(Above(s), start);
}

TEST(OnTop, ARefusalShowsTheBoxAndKeepsTheNewMark) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  bool start = s.Main().OnTop->Checked;
  s.Display().refuse_above = true;
  std::string text, caption;
  bool stop = true;
  TButton* cancel = nullptr;
  s.Display().WhenIdle([&] { s.Display().Release({20, 20}, TMouseButton::mbRight); });
  s.Display().WhenIdle([&] { s.ClickMenuItem(s.Main().OnTop); });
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
    EXPECT_EQ(l->Color(), cl3DDkShadow);
  }
  // Cancel changes nothing; the background command offers the last confirmed colour.
  s.QueueMenuChoice({20, 20}, "Background Color");
  s.AnswerColor(std::nullopt);
  s.OpenMenu({20, 20});
  EXPECT_EQ(s.Main().HMS->Color(), cl3DDkShadow);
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
    s.Display().Move({300, 300});
    s.Display().Release({300, 300});
  });
  s.AnswerColor(std::nullopt);
  s.OpenMenu({20, 20});
  EXPECT_EQ(bounds.left, (1024 - bounds.Width()) / 2);
  EXPECT_EQ(bounds.top, (768 - bounds.Height()) / 3);
  EXPECT_FALSE(clock_enabled);
  EXPECT_EQ(s.Main().Left(), 0);
  EXPECT_TRUE(s.Main().Enabled());
}

TEST(Exit, RemovesTheIconSavesAndEndsWithCodeZero) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.TrayIconShown());
  s.ChooseFromMenu({20, 20}, "Exit");
  EXPECT_TRUE(s.App().Terminated());
  EXPECT_EQ(s.App().ExitCode(), 0);
  EXPECT_FALSE(s.TrayIconShown());
}

}  // namespace
}  // namespace quorvel::testing
