// Colours and pictures as the screen shows them: a resolved colour, and straight RGBA pixels,
// rows top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace forms {

// A resolved colour as the screen shows it: 0x00RRGGBB, alpha in the top byte for pixels.
struct TRgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

struct TPixels {
  int width = 0;
  int height = 0;
  // 0xAARRGGBB per pixel, row-major from the top-left; alpha is 0 or 255 for masked icons.
  std::vector<uint32_t> argb;

  bool Empty() const { return width <= 0 || height <= 0; }
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
  TRgb RgbAt(int x, int y) const {
    uint32_t p = At(x, y);
    return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
  }
  bool OpaqueAt(int x, int y) const { return (At(x, y) >> 24) != 0; }
  friend bool operator==(const TPixels&, const TPixels&) = default;
};

// A picture as it is handed on: never changed once made (a picture loaded anew is a new
// one), so a holder may keep it without a copy, and the same pointer is the same pixels.
using TSharedPixels = std::shared_ptr<const TPixels>;

}  // namespace forms
