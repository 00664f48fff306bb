#include "platform/widgets/drawing.h"

#include "platform/core/application.h"
#include "platform/graphics/colors.h"

namespace forms {

TTextExtent MeasureText(const TFontRequest& font, std::string_view text) {
  return Application->Backend().MeasureText(font, text);
}

void FrameRect(TCanvas& canvas, const TRect& r, TRgb colour) {
  canvas.FillRect({r.left, r.top, r.right, r.top + 1}, colour);
  canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, colour);
  canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, colour);
  canvas.FillRect({r.right - 1, r.top, r.right, r.bottom}, colour);
}

void Draw3DFrame(TCanvas& canvas, const TRect& r, bool raised) {
  TRgb light = ColorToRgb(raised ? clBtnHighlight : clBtnShadow);
  TRgb dark = ColorToRgb(raised ? cl3DDkShadow : clBtnHighlight);
  TRgb inner = ColorToRgb(raised ? clBtnShadow : cl3DDkShadow);
  canvas.FillRect({r.left, r.top, r.right, r.top + 1}, light);
  canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, light);
  canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, dark);
  canvas.FillRect({r.right - 1, r.top, r.right, r.bottom}, dark);
  canvas.FillRect({r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, inner);
  canvas.FillRect({r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, inner);
}

}  // namespace forms
