// Message boxes fit the screen: their text wraps within five eighths of its width, long
// words and paths break, and neither the box nor its button ever leaves the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/application.h"
#include "platform/headless/headless_backend.h"
#include "platform/widgets/message_form.h"
#include "platform/winapi/message_box.h"

namespace forms {
namespace {

// Opens real message boxes on a headless display and measures them while they wait. Each test
// queues an idle step, then calls MessageBox; the step finds the focused form, copies its geometry
// into locals captured by reference, and sets the modal result so that the call returns. The
// comparisons with the screen follow, once those locals are filled.
std::string WithoutSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

struct LayoutCase {
  const char* name;
  TSize screen;
  std::string text;
};

class MessageBoxLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MessageBoxLayout, FitsTheScreenAndLosesNoText) {
  const LayoutCase& c = GetParam();
  THeadlessBackend display(c.screen);
  TApplication app(display);
  TRect box, button;
  std::string shown;
  bool labels_inside = true;
  // Must be queued before MessageBox, which does not return until the form is answered.
  display.WhenIdle([&] {
    auto* form = dynamic_cast<TMessageForm*>(app.Windows().Focused());
    ASSERT_NE(form, nullptr);
    box = TRect::FromSize(form->Left(), form->Top(), form->Width(), form->Height());
    button = form->FindButton("OK")->BoundsRect();
    TRect client = TRect::FromSize(0, 0, form->ClientWidth(), form->ClientHeight());
    for (TControl* control : form->Controls()) {
      if (auto* label = dynamic_cast<TLabel*>(control)) {
        shown += label->Caption();
        // A label cut by the client area would intersect to something smaller than its own bounds.
        labels_inside =
            labels_inside && client.Intersect(label->BoundsRect()) == label->BoundsRect();
      }
    }
    // Both rectangles are in client coordinates here, so no offset is needed.
    EXPECT_EQ(client.Intersect(button), button);
    form->SetModalResult(mrOk);
  });
  MessageBox(app.Handle(), c.text, "Quorvel", MB_OK | MB_ICONSTOP);
  TRect screen = TRect::FromSize(0, 0, c.screen.cx, c.screen.cy);
  EXPECT_EQ(screen.Intersect(box), box) << box.left << "," << box.top << " " << box.Width();
  // On a 640 wide screen the limit is 640 * 5 / 8 = 400; the fixed 105 takes over only below a
  // width of 168.
  EXPECT_LE(box.Width(), std::max(c.screen.cx * 5 / 8, 75 + 24 + 6));
  EXPECT_TRUE(labels_inside);
  // Wrapping may drop the space at a break, so only the other characters are compared, in label
  // order.
  EXPECT_EQ(WithoutSpaces(shown), WithoutSpaces(c.text));
}

const std::string kNotice =
    "The settings file /home/someone/.config/quorvel/registry.reg could not be read (line 3: "
    "a value outside any key). It was moved to "
    "/home/someone/.config/quorvel/registry.reg.damaged-19991231-235930 and the clock starts "
    "with fresh settings.";
// Has no space to wrap at, so it fits only if broken inside the word.
const std::string kPath(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Screens, MessageBoxLayout,
    ::testing::Values(LayoutCase{"Notice1024", {1024, 768}, kNotice},
                      LayoutCase{"Notice800", {800, 600}, kNotice},
                      LayoutCase{"Notice640", {640, 480}, kNotice},
                      LayoutCase{"OneLongWord640", {640, 480}, kPath},
                      LayoutCase{"Short", {1024, 768}, "Failed to get data for 'Top'."}),
    [](const auto& info) { return std::string(info.param.name); });

// A text taller than the screen is cut, not the box made taller than the screen.
TEST(MessageBoxLayout, TextTallerThanTheScreenIsCut) {
  THeadlessBackend display({320, 200});
  TApplication app(display);
  std::string text;
  // Sixty lines in 200 pixels would leave barely 3 pixels each, so the text cannot fit.
  for (int i = 0; i < 60; ++i) text += "line\n";
  TRect box, button;
  display.WhenIdle([&] {
    auto* form = dynamic_cast<TMessageForm*>(app.Windows().Focused());
    ASSERT_NE(form, nullptr);
    box = TRect::FromSize(form->Left(), form->Top(), form->Width(), form->Height());
    // Moved by the client origin to be comparable with the screen rectangle below.
    button =
        form->FindButton("OK")->BoundsRect().Offset(form->ClientOrigin().x, form->ClientOrigin().y);
    form->SetModalResult(mrOk);
  });
  MessageBox(app.Handle(), text, "Quorvel", MB_OK);
  TRect screen = TRect::FromSize(0, 0, 320, 200);
  EXPECT_EQ(screen.Intersect(box), box);
  EXPECT_EQ(screen.Intersect(button), button);
}

}  // namespace
}  // namespace forms
