// The library's controls on a bare application: where a label wraps, when a press on a
// dialog's button counts, and which buttons a press shows sunken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/graphics/colors.h"
#include "platform/headless/headless_backend.h"
#include "platform/widgets/button.h"
#include "platform/widgets/color_dialog.h"
#include "platform/widgets/form.h"
#include "platform/widgets/label.h"
#include "platform/winapi/message_box.h"

namespace forms {
namespace {

TPoint Centre(const TRect& r) {
  return {r.left + r.Width() / 2, r.top + r.Height() / 2};
}

class Widgets : public ::testing::Test {
 protected:
  // The focused dialog's button, as a point on the screen.
  TPoint ButtonPoint(const std::string& caption) {
    auto* d = dynamic_cast<TDialogForm*>(app_.Windows().Focused());
    if (!d || !d->FindButton(caption)) {
      ADD_FAILURE() << "no dialog with a button " << caption;
      return {};
    }
    TPoint o = d->ClientOrigin();
    return Centre(d->FindButton(caption)->BoundsRect().Offset(o.x, o.y));
  }
  void Click(TPoint p) {
    display_.Press(p);
    display_.Release(p);
  }

  THeadlessBackend display_;
  TApplication app_{display_};
};

class TLabelForm : public TForm {
 public:
  explicit TLabelForm(TComponent* owner) : TForm(owner) {}
  const char* ClassName() const override { return "TLabelForm"; }
};

// A word that just fits the rest of the line stays on it; a pixel less and it wraps.
struct WrapCase {
  const char* caption;
  const char* measured;  // the text whose width the box gets
  int spare;             // pixels added to that width
  std::vector<std::string> lines;
};

class LabelWrap : public Widgets, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LabelWrap, BreaksWhereTheNextWordNoLongerFits) {
  const WrapCase& c = GetParam();
  TFontRequest font{kSystemFontName, 20, false};
  int width = display_.MeasureText(font, c.measured).width + c.spare;
  auto* form = new TLabelForm(&app_);
  std::string text = "TLabelForm F {\n  TLabel L {\n    AutoSize = false\n    WordWrap = true\n" +
                     std::string("    Font.Height = 20\n    Height = 80\n    Width = ") +
                     std::to_string(width) + "\n    Caption = \"" + c.caption + "\"\n  }\n}";
  form->ReadDescription(ParseDescription(text, "t.desc"), "t.desc");
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("L"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LabelWrap,
    ::testing::Values(WrapCase{"aaa bbb", "aaa bbb", 0, {"aaa bbb"}},
                      WrapCase{"aaa bbb", "aaa bbb", -1, {"aaa", "bbb"}},
                      WrapCase{"aaa bbb ccc", "aaa bbb", 0, {"aaa bbb", "ccc"}},
                      WrapCase{"aaa bbb ccc", "aaa bbb ccc", 0, {"aaa bbb ccc"}}));

// A press on a button counts only when released over it: a press released outside does
// nothing, one that leaves and comes back before the release presses the button.
class DialogButtonRelease : public Widgets, public ::testing::WithParamInterface<bool> {};

TEST_P(DialogButtonRelease, CountsOnlyOverTheButton) {
  const bool back_inside = GetParam();
  bool open_after = false;
  display_.WhenIdle([&] {
    TPoint ok = ButtonPoint("OK");
    display_.Press(ok);
    display_.Move({ok.x + 200, ok.y + 100});
    if (back_inside) display_.Move(ok);
    display_.Release(back_inside ? ok : TPoint{ok.x + 200, ok.y + 100});
  });
  display_.WhenIdle([&] {
    open_after = app_.Windows().Focused() != nullptr;
    if (open_after) Click(ButtonPoint("Cancel"));
  });
  int result = MessageBox(0, "Go on?", "Question", MB_OKCANCEL);
  EXPECT_EQ(result, back_inside ? IDOK : IDCANCEL);
  EXPECT_EQ(open_after, !back_inside);
}

INSTANTIATE_TEST_SUITE_P(OutsideOrBackInside, DialogButtonRelease, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BackInside" : "Outside"; });

// Held down, a button that can be pressed shows sunken (its top edge in the shadow grey); the
// greyed "Define Custom Colors >>" keeps its raised look, as its release clicks nothing.
struct HeldCase {
  const char* caption;
  bool sunken;
};

class HeldButton : public Widgets, public ::testing::WithParamInterface<HeldCase> {
 protected:
  // The button's pixels as the display shows them.
  std::vector<TRgb> Shown(const std::string& caption) {
    auto* d = dynamic_cast<TDialogForm*>(app_.Windows().Focused());
    const auto* surface = d ? display_.Surface(d->Handle()) : nullptr;
    if (!surface) return {};
    TRect r = d->FindButton(caption)->BoundsRect();
    std::vector<TRgb> pixels;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) pixels.push_back(surface->raster.RgbAt(x, y));
    }
    return pixels;
  }
};

TEST_P(HeldButton, ShowsSunkenOnlyWhenItCanBePressed) {
  const HeldCase& c = GetParam();
  TColorDialog dialog(&app_);
  std::vector<TRgb> raised, held;
  TPoint at;
  display_.WhenIdle([&] {
    raised = Shown(c.caption);
    at = ButtonPoint(c.caption);
    display_.Press(at);
  });
  display_.WhenIdle([&] {
    held = Shown(c.caption);
    display_.Release(at);
    display_.Key(TKey::kEscape);  // a greyed button's release leaves the chooser up
  });
  EXPECT_FALSE(dialog.Execute());
  ASSERT_FALSE(raised.empty());
  ASSERT_EQ(held.size(), raised.size());
  EXPECT_EQ(held != raised, c.sunken);
  EXPECT_EQ(held[1] == ColorToRgb(clBtnShadow), c.sunken);  // the top edge, past the corner
}

INSTANTIATE_TEST_SUITE_P(Table, HeldButton,
                         ::testing::Values(HeldCase{"Cancel", true},
                                           HeldCase{"Define Custom Colors >>", false}),
                         [](const auto& info) { return info.param.sunken ? "Enabled" : "Greyed"; });

}  // namespace
}  // namespace forms
