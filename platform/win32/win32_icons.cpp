/*
 * Turns pictures into native icons and keeps them. Get looks for a picture with equal pixels among
 * the pairs in icons_ and calls MakeIcon only when there is none. Icons from Get stay owned by the
 * cache, whose destructor destroys them, while a direct caller of MakeIcon owns the result.
 */
#include "platform/win32/win32_icons.h"

#include <cstdint>

namespace forms {

TWin32Icons::~TWin32Icons() {
  for (auto& [pixels, icon] : icons_) {
    if (icon) DestroyIcon(icon);
  }
}

HICON TWin32Icons::Get(const TPixels& pixels) {
  if (pixels.Empty()) return nullptr;
  for (const auto& [known, icon] : icons_) {
    if (known == pixels) return icon;
  }
  HICON icon = MakeIcon(pixels);
  // A null icon is kept as well, so a picture that failed once is not tried again.
  icons_.emplace_back(pixels, icon);
  return icon;
}

HICON MakeIcon(const TPixels& pixels) {
  if (pixels.Empty()) return nullptr;
  const int w = pixels.width, h = pixels.height;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = w;
  header.bV5Height = -h;  // top-down
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  // The mask: one bit a pixel, rows padded to 16 bits, set where the picture is transparent.
  const int stride = ((w + 15) / 16) * 2;
  // A width of 17 gives a stride of 4 bytes: two 16-bit words.
  std::vector<uint8_t> mask(size_t(stride) * h, 0);
  auto* out = static_cast<uint32_t*>(bits);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t p = pixels.At(x, y);
      bool opaque = (p >> 24) != 0;
      // Any alpha but 0 becomes full, so a half-transparent pixel is drawn solid.
      out[size_t(y) * w + x] = opaque ? (p | 0xFF000000) : 0;
      // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
      if (!opaque) mask[size_t(y) * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  HBITMAP mask_bitmap = CreateBitmap(w, h, 1, 1, mask.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask_bitmap;
  HICON icon = mask_bitmap ? CreateIconIndirect(&info) : nullptr;
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not it succeeded.
  DeleteObject(colour);
  if (mask_bitmap) DeleteObject(mask_bitmap);
  return icon;
}

}  // namespace forms
