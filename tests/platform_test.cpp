// The form library on its own: descriptions, the last-resort error box, timers, activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/exception.h"
#include "platform/core/timer.h"
#include "platform/headless/headless_backend.h"
#include "platform/widgets/color_chooser.h"
#include "platform/widgets/description.h"
#include "platform/widgets/dialog_form.h"
#include "platform/widgets/form.h"
#include "platform/widgets/message_form.h"
#include "platform/widgets/popup_menu.h"
#include "platform/winapi/gui_application.h"
#include "platform/winapi/message_box.h"

namespace forms {
namespace {

struct ParseCase {
  const char* text;
  const char* error;  // part of the message, "" for none
};

class Descriptions : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Descriptions, ParseOrNameTheFaultyLine) {
  const ParseCase& c = GetParam();
  if (*c.error == '\0') {
    TDescription d = ParseDescription(c.text, "t.desc");
    EXPECT_EQ(d.class_name, "TForm");
    return;
  }
  try {
    ParseDescription(c.text, "t.desc");
    ADD_FAILURE() << "no error for: " << c.text;
  } catch (const EResourceError& e) {
    EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Descriptions,
    ::testing::Values(
        ParseCase{"TForm F {\n  Caption = \"a \\\"q\\\"\"  # note\n  TLabel L { Left = -3 }\n}",
                  ""},
        ParseCase{"TForm F {\n  Left = \n}", "line 3: expected a value"},
        ParseCase{"TForm F {\n  Caption = \"open\n}", "line 2: expected a string that ends"},
        ParseCase{"TForm F {\n  Left = 1\n", "line 3: expected a property or a class name"},
        ParseCase{"TForm F { } extra", "text after the end"},
        ParseCase{"TForm {", "line 1: expected a component name"}));

// Objects nest at most 32 deep: a deeper description is refused, not read by recursion until
// the stack runs out.
TEST(DescriptionNesting, IsBounded) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "TForm F {\n";
    for (int i = 0; i < depth; ++i) text += "}\n";
    return text;
  };
  EXPECT_NO_THROW(ParseDescription(nested(kMaxNesting), "t.desc"));
  for (int depth : {kMaxNesting + 1, 10000}) {
    try {
      ParseDescription(nested(depth), "t.desc");
      ADD_FAILURE() << depth << " levels read";
    } catch (const EResourceError& e) {
      EXPECT_EQ(std::string(e.what()),
                "t.desc, line 33: expected at most 32 levels of nested objects");
    }
  }
}

class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* owner) : TForm(owner) {
    Publish("Clicked", &TTestForm::Clicked);
    Publish("Pressed", &TTestForm::Pressed);
  }
  const char* ClassName() const override { return "TTestForm"; }
  void Clicked(TObject*) { ++clicks; }
  void Pressed(TObject*, TMouseButton, TShiftState, int, int) {}
  int clicks = 0;
};

struct ReadCase {
  const char* body;
  const char* error;
};

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, BindsHandlersOrRefuses) {
  THeadlessBackend display;
  TApplication app(display);
  auto* form = new TTestForm(&app);
  std::string text = std::string("TTestForm F {\n") + GetParam().body + "\n}";
  try {
    form->ReadDescription(ParseDescription(text, "t.desc"), "t.desc");
    EXPECT_EQ(*GetParam().error, '\0');
    ASSERT_TRUE(form->OnClick);
    form->OnClick(form);
    EXPECT_EQ(form->clicks, 1);
  } catch (const EResourceError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
    EXPECT_NE(*GetParam().error, '\0') << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Reading,
    ::testing::Values(
        ReadCase{"  OnClick = Clicked", ""},
        ReadCase{"  OnClick = Missing", "no handler named 'Missing'"},
        ReadCase{"  OnClick = Pressed", "does not fit this event"},
        ReadCase{"  Colour = clRed", "TTestForm has no property 'Colour'"},
        ReadCase{"  Color = clPurple", "unknown colour 'clPurple'"},
        ReadCase{"  TWidget W { }", "unknown component class 'TWidget'"},
        ReadCase{"  TLabel L { Caption = 5 }", "line 2: expected a quoted string"},
        // Sizes no screen has, which a display would be asked to make.
        ReadCase{"  ClientWidth = 33333435", "line 2: size out of range"},
        ReadCase{"  ClientHeight = -1", "line 2: size out of range"},
        ReadCase{"  TLabel L { Width = 8193 }", "line 2: size out of range"},
        ReadCase{"  TImage I { Left = 2147483647 }", "line 2: position out of range"},
        ReadCase{"  Top = -8193", "line 2: position out of range"},
        ReadCase{"  TLabel L { Font.Height = 100000 }", "line 2: size out of range"},
        ReadCase{"  OnClick = Clicked\n  ClientWidth = 8192\n  TLabel L { Left = -8192 }", ""}));

// Numbers in descriptions: decimal or hexadecimal, with an optional minus sign.
struct NumberCase {
  const char* text;
  int value;
};

class DescriptionNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DescriptionNumbers, ReadWithTheirSign) {
  THeadlessBackend display;
  TApplication app(display);
  auto* form = new TTestForm(&app);
  std::string text = std::string("TTestForm F {\n  TLabel L {\n    Left = ") + GetParam().text +
                     "\n    AutoSize = false\n  }\n}";
  form->ReadDescription(ParseDescription(text, "t.desc"), "t.desc");
  auto* label = dynamic_cast<TControl*>(form->FindComponent("L"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Left(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Table, DescriptionNumbers,
                         ::testing::Values(NumberCase{"12", 12}, NumberCase{"-3", -3},
                                           NumberCase{"0x1F", 31}, NumberCase{"-0x10", -16}));

class TMissingForm : public TForm {
 public:
  static constexpr const char* kDescription = "missing.desc";
  explicit TMissingForm(TComponent* owner) : TForm(owner) {}
};

TEST(ApplicationError, NamesClassModuleAndAddressThenTheMessage) {
  THeadlessBackend display;
  TGuiApplication app(display);
  app.SetTitle("Quorvel");
  TMissingForm* form = nullptr;
  std::string text, caption;
  display.WhenIdle([&] {
    auto* box = dynamic_cast<TMessageForm*>(app.Windows().Focused());
    ASSERT_NE(box, nullptr);
    text = box->Text();
    caption = box->Caption();
    box->SetModalResult(1);
  });
  try {
    app.CreateForm(form);
    FAIL() << "a missing description must fail the start-up";
  } catch (const std::exception& e) {
    app.ShowFatalError(e);
  }
  EXPECT_EQ(caption, "Application Error");
  EXPECT_EQ(text.rfind("Exception EResourceError in module ", 0), 0u) << text;
  EXPECT_NE(text.find(" at "), std::string::npos);
  EXPECT_NE(text.find(".\nwindow description 'missing.desc' is not in the program."),
            std::string::npos)
      << text;
}

// Two 100 ms timers, due in the same turns; the other one runs first.
class Timers : public ::testing::Test {
 protected:
  Timers() {
    other->SetInterval(100);
    timer->SetInterval(100);
    timer->OnTimer = [this](TObject*) { ++ticks; };
  }
  // The ticks so far, once `ms` have passed and the loop has run.
  int After(int64_t ms) {
    display.Advance(ms);
    app.ProcessMessages();
    return ticks;
  }

  THeadlessBackend display;
  TApplication app{display};
  TTimer* other = new TTimer(&app);
  TTimer* timer = new TTimer(&app);
  int ticks = 0;
};

TEST_F(Timers, DisablingStopsATickThatIsAlreadyDue) {
  other->OnTimer = [&](TObject*) { timer->SetEnabled(false); };
  EXPECT_EQ(After(250), 0);
  EXPECT_EQ(After(1000), 0);
  timer->SetEnabled(true);
  other->SetEnabled(false);
  EXPECT_EQ(After(100), 1);
  // A loop that falls behind gets one tick, not a burst.
  EXPECT_EQ(After(1000), 2);
}

TEST_F(Timers, EnabledAgainBeforeItsDueTickRunsWaitsAWholeInterval) {
  // The other timer restarts this one, whose tick is due in the same turn, and stops itself.
  other->OnTimer = [&](TObject*) {
    timer->SetEnabled(false);
    timer->SetEnabled(true);
    other->SetEnabled(false);
  };
  EXPECT_EQ(After(100), 0);
  EXPECT_EQ(After(99), 0);
  EXPECT_EQ(After(1), 1);
}

// The ticks of a 950 ms timer while the loop is serviced at the given moments: late service
// keeps the cadence, a loop that fell a whole interval behind gets one tick and a fresh
// interval, and a disabled timer does not tick; enabled again it waits a whole interval.
struct CadenceStep {
  int64_t advance;  // ms before the loop runs
  int ticks;        // ticks so far, after it ran
  enum { kNone, kDisable, kEnable } then = kNone;
};

struct CadenceCase {
  const char* name;
  std::vector<CadenceStep> steps;
};

class TimerCadence : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(TimerCadence, TicksFollowTheFirstDeadline) {
  THeadlessBackend display;
  TApplication app(display);
  auto* timer = new TTimer(&app);
  timer->SetInterval(950);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  int64_t at = 0;
  for (const CadenceStep& step : GetParam().steps) {
    display.Advance(step.advance);
    at += step.advance;
    app.ProcessMessages();
    EXPECT_EQ(ticks, step.ticks) << "at " << at << " ms";
    if (step.then != CadenceStep::kNone) timer->SetEnabled(step.then == CadenceStep::kEnable);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimerCadence,
    ::testing::Values(
        CadenceCase{"OnTime", {{949, 0}, {1, 1}, {949, 1}, {1, 2}, {950, 3}}},
        // Served 30 ms late each time: the ticks still come at 1900 and 2850.
        CadenceCase{"LateServiceKeepsTheCadence", {{980, 1}, {920, 2}, {949, 2}, {1, 3}}},
        // Three deadlines passed unserved: one tick, the next a whole interval later.
        CadenceCase{"NoBurstAfterALateLoop", {{3000, 1}, {0, 1}, {949, 1}, {1, 2}}},
        CadenceCase{
            "DisabledDoesNotTick",
            {{900, 0, CadenceStep::kDisable}, {5000, 0, CadenceStep::kEnable}, {949, 0}, {1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace forms

namespace quorvel_loops {

using namespace forms;

// A loop ended by an exception still gives back what it took: the menu its grab on the
// pointer and keyboard, the dialog the other windows it disabled.
TEST(ModalLoops, EndedByAnExceptionGiveBackWhatTheyTook) {
  THeadlessBackend display;
  TApplication app(display);
  auto* form = new TForm(&app);
  form->SetClientSize(100, 100);
  int presses = 0;
  form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
  form->Show();
  app.ProcessMessages();
  TPopupMenu menu(&app);
  menu.Add(new TMenuItem(&menu));
  // Nothing scripted: the display has nothing to answer the menu's wait with, and throws.
  EXPECT_THROW(menu.Popup(10, 10), EHeadlessIdle);
  display.Press({50, 50});
  display.Release({50, 50});
  app.ProcessMessages();
  EXPECT_EQ(presses, 1);  // the press reached the form, not a menu long gone

  EXPECT_THROW(MessageBox(app.Handle(), "Text", "Caption", MB_OK), EHeadlessIdle);
  EXPECT_TRUE(form->Enabled());
}

}  // namespace quorvel_loops
