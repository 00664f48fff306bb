// Turns colours into pixel values of a TrueColor visual.
#pragma once

#include "platform/core/pixels.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace forms {

class TX11PixelFormat {
 public:
  // The channels of the visual; bits of `depth` that no colour channel holds are alpha, as
  // in the 32-bit visuals tray hosts offer (0 for the visual's own depth).
  explicit TX11PixelFormat(const Visual* visual, int depth = 0);
  unsigned long Pixel(TRgb colour) const;
  // A straight 0xAARRGGBB pixel; any alpha but 0 is opaque, and transparent is all zero.
  unsigned long Pixel(uint32_t argb) const;

 private:
  struct TChannel {
    int shift = 0;
    int bits = 0;
  };
  static TChannel FromMask(unsigned long mask);
  static unsigned long Place(uint8_t value, TChannel channel);

  TChannel red_;
  TChannel green_;
  TChannel blue_;
  unsigned long alpha_ = 0;
};

}  // namespace forms
