// What of a form needs painting, and the painting of it: each part from the topmost opaque
// control that covers it, so that a label's change repaints that label alone.
#include <algorithm>

#include "platform/graphics/colors.h"
#include "platform/widgets/form.h"

namespace forms {

namespace {

// More parts than this are merged into one: a few labels changing at once stay apart.
constexpr size_t kMaxDirty = 4;

// `r` less what `cover` hides of it, where the rest is still a rectangle.
TRect Trim(TRect r, const TRect& cover) {
  if (r.Intersect(cover).Empty()) return r;
  if (cover.top <= r.top && cover.bottom >= r.bottom) {
    if (cover.left <= r.left)
      r.left = std::min(r.right, cover.right);
    else if (cover.right >= r.right)
      r.right = cover.left;
  } else if (cover.left <= r.left && cover.right >= r.right) {
    if (cover.top <= r.top)
      r.top = std::min(r.bottom, cover.bottom);
    else if (cover.bottom >= r.bottom)
      r.bottom = cover.top;
  }
  return r.Empty() ? TRect{} : r;
}

bool Contains(const TRect& outer, const TRect& inner) {
  return inner.Intersect(outer) == inner;
}

}  // namespace

TRect TForm::UncoveredPart(const TControl* control, TRect r) const {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return r;
  for (++it; it != controls_.end() && !r.Empty(); ++it) {
    if ((*it)->Visible() && (*it)->Opaque()) r = Trim(r, (*it)->BoundsRect());
  }
  return r;
}

void TForm::InvalidateRect(const TRect& r) {
  TRect clipped = r.Intersect(TRect::FromSize(0, 0, client_width_, client_height_));
  if (clipped.Empty()) return;
  for (const TRect& d : dirty_) {
    if (Contains(d, clipped)) return;
  }
  std::erase_if(dirty_, [&](const TRect& d) { return Contains(clipped, d); });
  invalid_ = invalid_.Union(clipped);
  if (dirty_.size() < kMaxDirty) {
    dirty_.push_back(clipped);
  } else {
    dirty_.assign(1, invalid_);
  }
}

void TForm::PaintArea(TCanvas& canvas, const TRect& area) {
  // A paint asked for another area than the one kept (a whole window shown again) paints
  // that area as one part.
  if (dirty_.empty() || area != invalid_) dirty_.assign(1, area);
  const size_t n = controls_.size();
  to_paint_.assign(n, 0);
  auto shows = [&](size_t i, const TRect& r) {
    return controls_[i]->Visible() && !controls_[i]->BoundsRect().Intersect(r).Empty();
  };
  for (const TRect& part : dirty_) {
    TRect r = part.Intersect(area);
    if (r.Empty()) continue;
    size_t first = 0;
    for (size_t i = n; i-- > 0;) {
      TControl* c = controls_[i];
      if (c->Visible() && c->Opaque() && Contains(c->BoundsRect(), r)) {
        first = i;
        break;
      }
      if (i == 0) canvas.FillRect(r, ColorToRgb(color_));
    }
    if (n == 0) canvas.FillRect(r, ColorToRgb(color_));
    for (size_t i = first; i < n; ++i) {
      if (shows(i, r)) to_paint_[i] = 1;
    }
  }
  // A control paints its whole box within the area: what lies above it there is painted
  // again too.
  for (size_t i = 0; i < n; ++i) {
    if (!to_paint_[i]) continue;
    TRect box = controls_[i]->BoundsRect().Intersect(area);
    for (size_t j = i + 1; j < n; ++j) {
      if (!to_paint_[j] && shows(j, box)) to_paint_[j] = 1;
    }
    controls_[i]->Paint(canvas);
  }
  invalid_ = {};
  dirty_.clear();
}

}  // namespace forms
