// A surface's back buffer, where every paint goes and WM_PAINT copies from, and the canvas
// that draws into it with GDI.
#pragma once

#include "platform/win32/win32_api.h"

#include <cstdint>

#include "platform/core/backend.h"
#include "platform/win32/win32_fonts.h"

namespace forms {

// A top-down 32-bit DIB section in a memory DC: GDI draws into it, and pictures are written
// into its pixels directly.
class TWin32BackBuffer {
 public:
  TWin32BackBuffer() = default;
  ~TWin32BackBuffer();
  TWin32BackBuffer(const TWin32BackBuffer&) = delete;
  TWin32BackBuffer& operator=(const TWin32BackBuffer&) = delete;

  // A buffer of the new size that keeps what the old one held; black where it held nothing.
  // False when the system has no memory for it (the old one stays).
  bool Resize(TSize size);
  HDC Dc() const { return dc_; }
  TSize Size() const { return size_; }
  uint32_t* Row(int y) const { return bits_ + size_t(y) * size_.cx; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  TSize size_;
};

class TWin32Canvas final : public TCanvas {
 public:
  // Everything drawn is clipped to `area` and to the buffer.
  TWin32Canvas(TWin32BackBuffer& buffer, TWin32Fonts& fonts, const TRect& area);
  ~TWin32Canvas() override;
  TWin32Canvas(const TWin32Canvas&) = delete;
  TWin32Canvas& operator=(const TWin32Canvas&) = delete;

  void FillRect(const TRect& r, TRgb colour) override;
  void DrawPixels(int x, int y, const TPixels& pixels) override;
  void DrawText(int x, int y, const TFontRequest& font, TRgb colour, std::string_view text,
                const TRect& clip) override;

 private:
  TWin32BackBuffer& buffer_;
  TWin32Fonts& fonts_;
  TRect area_;
  HGDIOBJ old_font_;
};

}  // namespace forms
