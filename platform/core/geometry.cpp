/*
 * Intersects and joins rectangles with exclusive right and bottom edges.
 */
#include "platform/core/geometry.h"

#include <algorithm>

namespace forms {

TRect TRect::Intersect(const TRect& o) const {
  TRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
          std::min(bottom, o.bottom)};
  // Rectangles that merely touch, such as 0..10 and 10..20, also give the all-zero rectangle.
  if (r.Empty()) return {};
  return r;
}

TRect TRect::Union(const TRect& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
          std::max(bottom, o.bottom)};
}

}  // namespace forms
