/*
 * Draws outlines and edges for controls out of filled rectangles, and passes text measurement on
 * to the application's backend. Right and bottom coordinates are exclusive throughout, so the last
 * row and column lie at bottom - 1 and right - 1.
 */
#include "platform/widgets/drawing.h"

#include "platform/core/application.h"
#include "platform/graphics/colors.h"

namespace forms {

TTextExtent MeasureText(const TFontRequest& font, std::string_view text) {
  return Application->Backend().MeasureText(font, text);
}

bool MeasureGlyphs(const TFontRequest& font, std::string_view text,
                   std::span<TGlyphExtent> glyphs) {
  return Application->Backend().MeasureGlyphs(font, text, glyphs);
}

// Four strips, each one pixel thick. For {0, 0, 10, 5} the lower strip is row 4 and the right one
// column 9.
void FrameRect(TCanvas& canvas, const TRect& r, TRgb colour) {
  canvas.FillRect({r.left, r.top, r.right, r.top + 1}, colour);
  canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, colour);
  canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, colour);
  canvas.FillRect({r.right - 1, r.top, r.right, r.bottom}, colour);
}

void DrawFocusRect(TCanvas& canvas, const TRect& r) {
  // A checkerboard of the outline's pixels.
  TRgb ink = ColorToRgb(clBlack);
  auto dot = [&](int x, int y) {
    // Parity comes from the canvas coordinates, not from the rectangle's corner, so the pattern
    // doesn't shift when the rectangle moves.
    if ((x + y) % 2 == 0) canvas.FillRect({x, y, x + 1, y + 1}, ink);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    dot(x, r.bottom - 1);
  }
  // Leaves out the first and last rows, whose corner pixels the loop above has already visited.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    dot(r.right - 1, y);
  }
}

void Draw3DFrame(TCanvas& canvas, const TRect& r, bool raised) {
  TRgb light = ColorToRgb(raised ? clBtnHighlight : clBtnShadow);
  TRgb dark = ColorToRgb(raised ? cl3DDkShadow : clBtnHighlight);
  TRgb inner = ColorToRgb(raised ? clBtnShadow : cl3DDkShadow);
  canvas.FillRect({r.left, r.top, r.right, r.top + 1}, light);
  canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, light);
  // Painted after the light edges, so the dark colour takes the top-right and bottom-left corners;
  // swapping the order would change them.
  canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, dark);
  canvas.FillRect({r.right - 1, r.top, r.right, r.bottom}, dark);
  // The second line runs one pixel inside the dark edges, on the bottom and right sides only.
  canvas.FillRect({r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, inner);
  canvas.FillRect({r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, inner);
}

}  // namespace forms
