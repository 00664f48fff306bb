/*
 * Keeps a window's picture in a memory bitmap and draws into it by two routes: GDI calls through
 * the DC, and direct writes to the pixel rows. GDI may batch its calls, so the batch is flushed
 * wherever the code turns from GDI to the pixels. A canvas borrows the buffer, and each drawing
 * call is first cut to the canvas's area.
 */
#include "platform/win32/win32_canvas.h"

#include <algorithm>

namespace forms {
namespace {

RECT ToRect(const TRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

// Red goes in the low byte here, but in the high one in the buffer's pixels: pure red is 0x0000FF
// for GDI and 0xFF0000 in a row.
COLORREF ToColorRef(TRgb c) {
  return RGB(c.r, c.g, c.b);
}

}  // namespace

TWin32BackBuffer::~TWin32BackBuffer() {
  // A bitmap cannot be deleted while a DC holds it, so the first one is selected back.
  if (dc_) {
    SelectObject(dc_, old_bitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

bool TWin32BackBuffer::Resize(TSize size) {
  size.cx = std::max(1, size.cx);
  size.cy = std::max(1, size.cy);
  if (size == size_ && bitmap_) return true;
  if (!dc_) dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down: row 0 first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return false;
  // Fresh DIB sections are zero: black.
  auto* new_bits = static_cast<uint32_t*>(bits);
  if (bitmap_) {
    GdiFlush();
    const int w = std::min(size.cx, size_.cx), h = std::min(size.cy, size_.cy);
    // Row() still steps by the old width, so size_ must change only afterwards. From 100x50 to
    // 80x60, 80 pixels of 50 rows are copied and rows 50 to 59 stay black.
    for (int y = 0; y < h; ++y) std::copy_n(Row(y), w, new_bits + size_t(y) * size.cx);
    SelectObject(dc_, old_bitmap_);
    DeleteObject(bitmap_);
  }
  old_bitmap_ = SelectObject(dc_, bitmap);
  bitmap_ = bitmap;
  bits_ = new_bits;
  size_ = size;
  return true;
}

TWin32Canvas::TWin32Canvas(TWin32BackBuffer& buffer, TWin32Fonts& fonts, const TRect& area)
    : buffer_(buffer),
      fonts_(fonts),
      area_(area.Intersect(TRect::FromSize(0, 0, buffer.Size().cx, buffer.Size().cy))),
      old_font_(GetCurrentObject(buffer.Dc(), OBJ_FONT)) {
  SetBkMode(buffer_.Dc(), TRANSPARENT);
  SetTextAlign(buffer_.Dc(), TA_TOP | TA_LEFT | TA_NOUPDATECP);
}

TWin32Canvas::~TWin32Canvas() {
  // The DC outlives the canvas, so it gets back the font it had before DrawText.
  SelectObject(buffer_.Dc(), old_font_);
  // What GDI has batched reaches the bits before anyone copies them.
  GdiFlush();
}

void TWin32Canvas::FillRect(const TRect& r, TRgb colour) {
  TRect visible = r.Intersect(area_);
  if (visible.Empty()) return;
  RECT rect = ToRect(visible);
  // The DC's own brush: no brush made and deleted for each fill.
  SetDCBrushColor(buffer_.Dc(), ToColorRef(colour));
  ::FillRect(buffer_.Dc(), &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void TWin32Canvas::DrawPixels(int x, int y, const TPixels& pixels) {
  TRect visible = TRect::FromSize(x, y, pixels.width, pixels.height).Intersect(area_);
  if (visible.Empty()) return;
  GdiFlush();  // GDI's drawing first, then the pixels over it
  for (int row = visible.top; row < visible.bottom; ++row) {
    uint32_t* out = buffer_.Row(row);
    for (int column = visible.left; column < visible.right; ++column) {
      uint32_t p = pixels.At(column - x, row - y);
      // No blending: a top byte of 0 leaves the pixel alone, and any other value replaces it, so
      // 0x80FF0000 is stored as 0x00FF0000.
      if (p >> 24) out[column] = p & 0xFFFFFF;
    }
  }
}

void TWin32Canvas::DrawText(int x, int y, const TFontRequest& font, TRgb colour,
                            std::string_view text, const TRect& clip) {
  TRect visible = clip.Intersect(area_);
  if (visible.Empty() || text.empty()) return;
  RECT rect = ToRect(visible);
  SelectObject(buffer_.Dc(), fonts_.Font(font));
  SetTextColor(buffer_.Dc(), ToColorRef(colour));
  ExtTextOutA(buffer_.Dc(), x, y, ETO_CLIPPED, &rect, text.data(), UINT(text.size()), nullptr);
}

}  // namespace forms
