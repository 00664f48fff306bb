/*
 * Shows a line of text in a form filled by a single view, which reads the text back from the form
 * when it paints. SetText must come before ShowAt, because the placement depends on the window's
 * size.
 */
#include "platform/widgets/tip_window.h"

#include <algorithm>

#include "platform/core/screen.h"
#include "platform/widgets/drawing.h"

namespace forms {

namespace {

const TFontRequest kTipFont{kSystemFontName, 12, false};
constexpr int kPadX = 3;
constexpr int kPadY = 1;
constexpr int kBelowPointer = 20;  // clears the arrow cursor

}  // namespace

// The box: the text on the tooltip ground inside a one-pixel outline.
class TTipWindow::TView : public TControl {
 public:
  TView(TTipWindow* tip) : TControl(tip), tip_(tip) {}
  void Paint(TCanvas& canvas) override {
    const TRect& r = BoundsRect();
    canvas.FillRect(r, ColorToRgb(clInfoBk));
    FrameRect(canvas, r, ColorToRgb(clInfoText));
    canvas.DrawText(r.left + 1 + kPadX, r.top + 1 + kPadY, kTipFont, ColorToRgb(clInfoText),
                    tip_->Text(), r);
  }

 private:
  TTipWindow* tip_;
};

TTipWindow::TTipWindow(TComponent* owner) : TForm(owner, TWindowRole::kTip) {
  SetColor(clInfoBk);
  view_ = new TView(this);
  InsertControl(view_);
}

void TTipWindow::SetText(const std::string& text) {
  if (text == text_ && ClientWidth() > 0) return;
  text_ = text;
  TTextExtent e = MeasureText(kTipFont, text_);
  // Padding on both sides plus the outline's two pixels: a text 60 wide gives 60 + 6 + 2 = 68.
  int w = e.width + 2 * kPadX + 2;
  int h = e.Height() + 2 * kPadY + 2;
  SetClientSize(w, h);
  view_->SetBounds(0, 0, w, h);
  view_->Invalidate();
}

void TTipWindow::ShowAt(TPoint pointer, const TRect& resting_on) {
  // Kept on the pointer's monitor.
  const TRect monitor = Screen->MonitorAt(pointer);
  // The inner max keeps the clamp's upper bound from falling below its lower one; a tip wider than
  // the monitor starts at its left edge.
  int x = std::clamp(pointer.x, monitor.left,
                     std::max(monitor.left, SaturatingSub(monitor.right, Width())));
  int y = SaturatingAdd(pointer.y, kBelowPointer);
  // The sum is taken in 64 bits because y may already be saturated. With the bottom at 768, a
  // pointer at 750 and a height of 17, 770 + 17 runs over, so an area starting at 740 puts the tip
  // at 740 - 19 = 721.
  if (int64_t(y) + Height() > monitor.bottom) {
    y = std::max(monitor.top, SaturatingSub(resting_on.top, SaturatingAdd(Height(), 2)));
  }
  SetLeft(x);
  SetTop(y);
  if (!Visible()) Show();
}

}  // namespace forms
