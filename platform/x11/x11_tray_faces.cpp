/*
 * Plain arithmetic on sizes and pixels, with no shared state: a slot gives a centred square, a
 * picture is resampled to a square's side, and two pictures give the areas to clear between them.
 */
#include "platform/x11/x11_tray_faces.h"

#include <algorithm>

namespace forms {

TRect TrayPictureBox(int width, int height) {
  // A 300 x 400 slot gives side 256 at (22, 72); a zero or negative dimension gives the empty
  // rectangle.
  int side = std::min({width, height, kLargestTrayPicture});
  if (side <= 0) return {};
  return TRect::FromSize((width - side) / 2, (height - side) / 2, side, side);
}

TPixels ScaleToSide(const TPixels& picture, int side) {
  TPixels out;
  if (side <= 0) return out;
  out.width = out.height = side;
  out.argb.assign(size_t(side) * side, 0);
  if (picture.Empty()) return out;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Rounding down keeps the index inside the source: from 16 pixels to side 24, x = 23 reads
      // 15.
      out.argb[size_t(y) * side + x] =
          picture.At(x * picture.width / side, y * picture.height / side);
    }
  }
  return out;
}

std::vector<TRect> UncoveredRects(const TPixels& was, const TPixels& now) {
  std::vector<TRect> done;
  std::vector<TRect> open;  // runs of the row above, still growing downwards
  const int width = std::min(was.width, now.width);
  const int height = std::min(was.height, now.height);
  for (int y = 0; y < height; ++y) {
    std::vector<TRect> row;
    for (int x = 0; x < width;) {
      auto uncovered = [&](int at) { return was.OpaqueAt(at, y) && !now.OpaqueAt(at, y); };
      if (!uncovered(x)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < width && uncovered(end)) ++end;
      TRect run{x, y, end, y + 1};
      auto above = std::find_if(open.begin(), open.end(), [&](const TRect& r) {
        return r.left == run.left && r.right == run.right;
      });
      // Same edges continue the run above: 2 to 5 on rows 0 and 1 becomes one rectangle, top 0,
      // bottom 2. Left in `open`, the shorter one would be reported too.
      if (above != open.end()) {
        run.top = above->top;
        open.erase(above);
      }
      row.push_back(run);
      x = end;
    }
    done.insert(done.end(), open.begin(), open.end());  // ended on the row above
    open = std::move(row);
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

}  // namespace forms
