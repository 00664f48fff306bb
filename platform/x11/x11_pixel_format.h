// Turns colours into pixel values of a TrueColor visual.
#pragma once

#include "platform/core/types.h"

#include <X11/Xlib.h>

namespace forms {

class TX11PixelFormat {
 public:
  explicit TX11PixelFormat(const Visual* visual);
  unsigned long Pixel(TRgb colour) const;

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
};

}  // namespace forms
