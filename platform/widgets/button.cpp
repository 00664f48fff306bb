#include "platform/widgets/button.h"

#include "platform/graphics/colors.h"
#include "platform/widgets/drawing.h"

namespace forms {

TButton::TButton(TComponent* owner) : TControl(owner) {}

void TButton::SetPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  Invalidate();
}

void TButton::Paint(TCanvas& canvas) {
  TRect r = BoundsRect();
  canvas.FillRect(r, ColorToRgb(clBtnFace));
  if (Default) {
    FrameRect(canvas, r, ColorToRgb(cl3DDkShadow));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (pressed_) {
    canvas.FillRect({r.left, r.top, r.right, r.top + 1}, ColorToRgb(clBtnShadow));
    canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, ColorToRgb(clBtnShadow));
  } else {
    Draw3DFrame(canvas, r, true);
  }
  TTextExtent e = MeasureText(Font.Request(), Caption);
  int shift = pressed_ ? 1 : 0;
  int x = r.left + (r.Width() - e.width) / 2 + shift;
  int y = r.top + (r.Height() - e.Height()) / 2 + shift;
  canvas.DrawText(x, y, Font.Request(), ColorToRgb(Enabled ? clBtnText : clGrayText), Caption, r);
}

}  // namespace forms
