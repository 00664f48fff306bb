/*
 * Lays out, paints and selects colour boxes that are addressed by one running index, row by row.
 * Mouse presses and arrow keys both end in UserSelects, which moves the selection through Select
 * and then tells OnSelect; a direct call to Select changes the selection without that callback.
 * Painting and hit testing share BoxRect, so what is drawn and what can be pressed stay in step.
 */
#include "platform/widgets/swatch_grid.h"

#include <algorithm>

#include "platform/widgets/drawing.h"

namespace forms {

TSwatchGrid::TSwatchGrid(TComponent* owner, std::vector<std::optional<TColor>> colors, int columns,
                         bool selectable)
    : TControl(owner), colors_(std::move(colors)), columns_(columns), selectable_(selectable) {}

void TSwatchGrid::SetOrigin(int left, int top) {
  // Rounds up so that a part-filled last row counts; columns_ must not be zero. With 8 columns, 17
  // boxes give (17 + 7) / 8 = 3 rows.
  int rows = (int(colors_.size()) + columns_ - 1) / columns_;
  SetBounds(left, top, columns_ * kBoxWidth + (columns_ - 1) * kGapX,
            rows * kBoxHeight + (rows - 1) * kGapY);
}

TRect TSwatchGrid::BoxRect(int index) const {
  int col = index % columns_, row = index / columns_;
  return TRect::FromSize(Left() + col * (kBoxWidth + kGapX), Top() + row * (kBoxHeight + kGapY),
                         kBoxWidth, kBoxHeight);
}

int TSwatchGrid::BoxAt(int x, int y) const {
  for (int i = 0; i < int(colors_.size()); ++i) {
    // The point is relative to the grid but BoxRect is relative to the form, hence the added
    // origin.
    if (BoxRect(i).Contains(x + Left(), y + Top())) return i;
  }
  return -1;
}

void TSwatchGrid::Select(int index) {
  if (index == selected_ || index < 0 || index >= int(colors_.size())) return;
  selected_ = index;
  Invalidate();
}

void TSwatchGrid::UserSelects(int index) {
  Select(index);
  // Pressing the box already selected calls OnSelect again, while an index that Select turned down
  // does not match and stays silent.
  if (OnSelect && index == selected_) OnSelect(index);
}

void TSwatchGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (selectable_ && button == TMouseButton::mbLeft) {
    int box = BoxAt(x, y);
    if (box >= 0) UserSelects(box);
  }
  TControl::MouseDown(button, shift, x, y);
}

bool TSwatchGrid::KeyDown(TKey key) {
  int last = int(colors_.size()) - 1;
  int from = std::max(selected_, 0);
  int to;
  switch (key) {
    case TKey::kLeft:
      to = from - 1;
      break;
    case TKey::kRight:
      to = from + 1;
      break;
    case TKey::kUp:
      to = from - columns_ < 0 ? from : from - columns_;
      break;
    case TKey::kDown:
      // With 8 columns and 16 boxes, down from box 10 would reach 18, past the last box 15, so the
      // selection stays at 10.
      to = from + columns_ > last ? from : from + columns_;
      break;
    default:
      return false;
  }
  // Left and right run on across the rows and stop at the first and the last box; up and
  // down stay in their column. The first key into a grid with nothing selected selects the
  // first box.
  UserSelects(selected_ < 0 ? 0 : std::clamp(to, 0, last));
  return true;
}

void TSwatchGrid::Paint(TCanvas& canvas) {
  canvas.FillRect(BoundsRect(), ColorToRgb(clBtnFace));
  for (int i = 0; i < int(colors_.size()); ++i) {
    TRect r = BoxRect(i);
    if (i == selected_) FrameRect(canvas, r, ColorToRgb(clBlack));
    if (i == selected_ && Focused()) {
      DrawFocusRect(canvas, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    }
    // The two-pixel margin leaves room for the selection frame and, one pixel further in, the
    // focus rectangle.
    TRect well{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    Draw3DFrame(canvas, well, false);
    TRect inside{well.left + 2, well.top + 2, well.right - 2, well.bottom - 2};
    canvas.FillRect(inside, ColorToRgb(colors_[i].value_or(clWhite)));
  }
}

}  // namespace forms
