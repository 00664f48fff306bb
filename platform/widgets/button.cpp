/*
 * Draws a push button and tracks the mouse with two flags: held_ lasts from a left press to the
 * left release, while pressed_ is only the look and follows the pointer in between. Mouse events
 * go on to TControl once the flags are set.
 */
#include "platform/widgets/button.h"

#include "platform/graphics/colors.h"
#include "platform/widgets/drawing.h"

namespace forms {

TButton::TButton(TComponent* owner) : TControl(owner) {}

void TButton::SetPressed(bool pressed) {
  // MouseMove calls this on every move while held; only a change repaints.
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  Invalidate();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft && Enabled) {
    held_ = true;
    SetPressed(true);
  }
  TControl::MouseDown(button, shift, x, y);
}

// Held, it looks pressed only while the pointer is over it, as a release there would click.
void TButton::MouseMove(TShiftState shift, int x, int y) {
  if (held_) SetPressed(x >= 0 && y >= 0 && x < Width() && y < Height());
  TControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    held_ = false;
    SetPressed(false);
  }
  TControl::MouseUp(button, shift, x, y);
}

void TButton::Click() {
  if (Enabled) TControl::Click();
}

// Space and Enter count as handled even when the button is disabled, where Click does nothing.
bool TButton::KeyDown(TKey key) {
  if (key != TKey::kSpace && key != TKey::kEnter) return false;
  Click();
  return true;
}

void TButton::Paint(TCanvas& canvas) {
  TRect r = BoundsRect();
  canvas.FillRect(r, ColorToRgb(clBtnFace));
  if (Default) {
    FrameRect(canvas, r, ColorToRgb(cl3DDkShadow));
    // What is drawn next moves in by a pixel, so that the default frame stays visible.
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
  // A caption 40 wide in an r 75 wide starts 17 from its left edge, or 18 when pressed, so that it
  // seems to sink with the face.
  int x = r.left + (r.Width() - e.width) / 2 + shift;
  int y = r.top + (r.Height() - e.Height()) / 2 + shift;
  canvas.DrawText(x, y, Font.Request(), ColorToRgb(Enabled ? clBtnText : clGrayText), Caption, r);
  if (Focused()) DrawFocusRect(canvas, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
}

}  // namespace forms
