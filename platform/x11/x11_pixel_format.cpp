/*
 * Reads shift and width of each colour channel from the visual's masks once, so that making a
 * pixel value takes only shifts and ORs.
 */
#include "platform/x11/x11_pixel_format.h"

namespace forms {

TX11PixelFormat::TX11PixelFormat(const Visual* visual, int depth)
    : red_(FromMask(visual->red_mask)),
      green_(FromMask(visual->green_mask)),
      blue_(FromMask(visual->blue_mask)) {
  // Shifting by the full width of the type is undefined, hence the separate case; depth 0 gives no
  // bits at all, and so no alpha.
  unsigned long all = depth >= int(sizeof(unsigned long) * 8) ? ~0UL : (1UL << depth) - 1;
  alpha_ = all & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
}

unsigned long TX11PixelFormat::Pixel(TRgb colour) const {
  return Place(colour.r, red_) | Place(colour.g, green_) | Place(colour.b, blue_) | alpha_;
}

unsigned long TX11PixelFormat::Pixel(uint32_t argb) const {
  if ((argb >> 24) == 0) return 0;
  return Pixel(TRgb{uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)});
}

// A zero mask must return early, or the first loop would never end. The mask 0xF800 gives shift 11
// and 5 bits.
TX11PixelFormat::TChannel TX11PixelFormat::FromMask(unsigned long mask) {
  TChannel channel;
  if (mask == 0) return channel;
  while (!(mask & 1)) {
    mask >>= 1;
    ++channel.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++channel.bits;
  }
  return channel;
}

// Scales 8 bits to the channel's width: 255 in 5 bits becomes 31, in 10 bits 1020.
unsigned long TX11PixelFormat::Place(uint8_t value, TChannel channel) {
  unsigned long v = value;
  if (channel.bits < 8) {
    v >>= 8 - channel.bits;
  } else {
    v <<= channel.bits - 8;
  }
  return v << channel.shift;
}

}  // namespace forms
