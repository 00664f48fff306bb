// What a form paints when a part of it changes: the changed label alone, from the topmost
// opaque control over the part, and still the same pixels as a whole repaint.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/headless/headless_backend.h"
#include "platform/widgets/description.h"
#include "platform/widgets/form.h"
#include "platform/widgets/label.h"
#include "tests/face_description.h"

namespace forms {
namespace {

class TFaceForm : public TForm {
 public:
  explicit TFaceForm(TComponent* owner) : TForm(owner) {}
  const char* ClassName() const override { return "TFaceForm"; }
};

// Every drawing call, as a line: what, where, and the text.
class TRecordingCanvas : public TCanvas {
 public:
  void FillRect(const TRect& r, TRgb colour) override {
    calls.push_back("fill " + Box(r) + " " + std::to_string(colour.r) + "," +
                    std::to_string(colour.g) + "," + std::to_string(colour.b));
  }
  void DrawPixels(int x, int y, const TPixels& p) override {
    calls.push_back("pixels " + Box(TRect::FromSize(x, y, p.width, p.height)));
  }
  void DrawText(int x, int y, const TFontRequest&, TRgb, std::string_view text,
                const TRect& clip) override {
    calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::string(text) + " in " + Box(clip));
  }
  static std::string Box(const TRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
  }
  std::vector<std::string> calls;
};

class FormPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = new TFaceForm(&app_);
    form_->ReadDescription(ParseDescription(FaceDescription("TFaceForm"), "face"), "face");
    days_ = dynamic_cast<TLabel*>(form_->FindComponent("Days"));
    hms_ = dynamic_cast<TLabel*>(form_->FindComponent("HMS"));
    ASSERT_TRUE(days_ && hms_);
    form_->Show();
    app_.ProcessMessages();
  }
  // The calls that paint what is invalid now.
  std::vector<std::string> Paint() {
    TRecordingCanvas canvas;
    form_->PaintArea(canvas, form_->InvalidArea());
    return canvas.calls;
  }
  const TPixels& Shown() { return display_.Surface(form_->Handle())->raster; }

  THeadlessBackend display_;
  TApplication app_{display_};
  TFaceForm* form_ = nullptr;
  TLabel* days_ = nullptr;
  TLabel* hms_ = nullptr;
};

// A tick changes the time, once a day the days too: each label paints itself alone, over
// its own box, with nothing under it drawn again and the other label left alone.
TEST_F(FormPaint, AChangedLabelRepaintsItselfAlone) {
  const std::string label_fill = " 64,64,64";  // cl3DDkShadow
  struct Case {
    const char* change;
    const char* days;
    const char* hms;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"the time",
       "2001",
       "23:59:58",
       {"fill 96,3-192,35" + label_fill, "text 96,3 23:59:58 in 96,3-192,35"}},
      {"the days",
       "2000",
       "23:59:58",
       {"fill 30,3-97,35" + label_fill, "text 30,3 2000 in 30,3-97,35"}},
      {"both",
       "1999",
       "23:59:57",
       {"fill 30,3-97,35" + label_fill, "text 30,3 1999 in 30,3-97,35",
        "fill 96,3-192,35" + label_fill, "text 96,3 23:59:57 in 96,3-192,35"}},
      {"nothing", "1999", "23:59:57", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    days_->SetCaption(c.days);
    hms_->SetCaption(c.hms);
    EXPECT_EQ(Paint(), c.calls);
  }
  // The days' column under the time's label is not part of the days' change.
  days_->SetCaption("1234567");
  EXPECT_EQ(form_->InvalidArea(), (TRect{42, 3, 96, 35}));
}

// A new caption repaints the columns from its first changed character to the end of its last,
// widened to the ink of the old and the new glyphs there (each reaches 2 pixels past its cell
// here), and those of the characters after it when they moved; and the picture is still the
// one a whole repaint gives. The display's cells are 12 pixels wide; the time's label spans
// x 96 to 192, the days' 30 to 97.
TEST_F(FormPaint, ANewCaptionRepaintsTheColumnsThatDiffer) {
  display_.glyph_overhang = 2;
  display_.distinct_glyphs = true;
  struct Case {
    const char* change;
    TLabel* label;
    const char* from;
    const char* to;
    TRect invalid;
    bool glyphs_unknown = false;
  };
  const Case cases[] = {
      {"the last digit", hms_, "12:34:56", "12:34:57", {179, 3, 192, 35}},
      {"a carry through every digit", hms_, "10:00:00", "09:59:59", {96, 3, 192, 35}},
      {"the minutes, beside a ':'", hms_, "12:39:59", "12:40:00", {131, 3, 192, 35}},
      {"the days to two digits", days_, "9", "10", {30, 3, 55, 35}},
      {"a shorter caption", hms_, "1:23", "1:2", {131, 3, 145, 35}},
      {"a longer caption", hms_, "1:2", "1:23", {131, 3, 145, 35}},
      {"a character out: the rest moves left", hms_, "12:34", "1:34", {107, 3, 157, 35}},
      {"a space stays", hms_, "1 2", "1 3", {119, 3, 133, 35}},
      {"the same caption", hms_, "12:34:56", "12:34:56", {}},
      {"a display that cannot tell glyphs", hms_, "12:34:56", "12:34:57", {96, 3, 192, 35}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    display_.glyphs_unknown = c.glyphs_unknown;
    c.label->SetCaption(c.from);
    form_->Invalidate();
    app_.ProcessMessages();
    c.label->SetCaption(c.to);
    EXPECT_EQ(form_->InvalidArea(), c.invalid);
    app_.ProcessMessages();
    TPixels partial = Shown();
    form_->Invalidate();
    app_.ProcessMessages();
    EXPECT_TRUE(Shown().argb == partial.argb);
  }
}

// However the parts are cut, what shows is what a whole repaint shows: a label hidden and
// shown again, moved over either side of the other, changed with the other.
TEST_F(FormPaint, PaintsTheSamePixelsAsAWholeRepaint) {
  const std::vector<std::function<void()>> steps = {
      [&] { hms_->SetCaption("12:34:56"); },
      [&] { days_->SetCaption("365"); },
      [&] { days_->SetVisible(false); },
      [&] { hms_->SetCaption("12:34:55"); },
      [&] { days_->SetVisible(true); },
      [&] { hms_->SetBounds(90, 3, 96, 32); },
      [&] { days_->SetCaption("1"); },
      // The days painted whole within an area that reaches over the time's label.
      [&] {
        days_->SetCaption("22");
        form_->InvalidateRect(TRect::FromSize(192, 0, 4, 38));
      },
      // The time's label over the left of the days.
      [&] { hms_->SetBounds(20, 3, 40, 32); },
      [&] { days_->SetCaption("12345"); },
      [&] { hms_->SetBounds(90, 3, 96, 32); },
      [&] { hms_->SetVisible(false); },
      [&] {
        hms_->SetVisible(true);
        days_->SetCaption("12345");
      },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    steps[i]();
    app_.ProcessMessages();
    TPixels incremental = Shown();
    form_->Invalidate();
    app_.ProcessMessages();
    EXPECT_TRUE(Shown().argb == incremental.argb);
  }
}

}  // namespace
}  // namespace forms
