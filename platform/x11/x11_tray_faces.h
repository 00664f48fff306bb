// How a tray picture is laid into its slot: where it goes, scaled to what size, and which
// pixels to clear when one picture follows another. No X here, so it can be tested alone.
#pragma once

#include "platform/core/geometry.h"
#include "platform/core/pixels.h"

#include <vector>

namespace forms {

// The largest side a tray picture is drawn at: a bigger slot shows it at this size, centred,
// so what a host asks for cannot make the program scale, keep and upload without end.
constexpr int kLargestTrayPicture = 256;

// The square of the slot the picture is drawn in: centred, as large as fits, at most
// kLargestTrayPicture a side; empty for an empty slot.
TRect TrayPictureBox(int width, int height);

// The picture scaled to side x side, nearest neighbour so the mask keeps its hard edge.
TPixels ScaleToSide(const TPixels& picture, int side);

// The pixels opaque in `was` and transparent in `now` (pictures of one size), as few
// rectangles: runs along a row, merged with the same runs of the rows below.
std::vector<TRect> UncoveredRects(const TPixels& was, const TPixels& now);

}  // namespace forms
