// The canvas of the X11 backend: draws into a surface's back buffer, clipped to the area
// being painted.
#pragma once

#include "platform/core/backend.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_pictures.h"
#include "platform/x11/x11_pixel_format.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <optional>

namespace forms {

struct TX11PaintTarget {
  Display* display;
  GC gc;
  Drawable drawable;
  XftDraw* draw;  // on `drawable`
  // The clip `draw` holds, kept from paint to paint so that it is set only when it changes;
  // nullopt: not known.
  std::optional<TRect>& text_clip;
  TX11Fonts& fonts;
  TX11Pictures& pictures;
  const TX11PixelFormat& format;
};

class TX11Canvas final : public TCanvas {
 public:
  // Clips everything to `area`: fills and copies by their own rectangles, text by the
  // draw's clip, and sends of a text only the glyphs whose ink reaches the area. The GC
  // keeps no clip beyond the canvas's life.
  TX11Canvas(const TX11PaintTarget& target, const TRect& area);
  ~TX11Canvas() override;
  TX11Canvas(const TX11Canvas&) = delete;
  TX11Canvas& operator=(const TX11Canvas&) = delete;

  void FillRect(const TRect& r, TRgb colour) override;
  void DrawPixels(int x, int y, const TPixels& pixels) override;
  void DrawText(int x, int y, const TFontRequest& font, TRgb colour, std::string_view text,
                const TRect& clip) override;

 private:
  // Where a run of a text's bytes starts to be drawn, which bytes it is, and the columns its
  // ink covers.
  struct TRun {
    int x;
    size_t begin;
    size_t end;
    int ink_left;
    int ink_right;
  };
  TRun InkRun(TX11Fonts::TFace& face, int x, std::string_view text, int left, int right);
  void ClipTextTo(const TRect& r);
  void UnmaskGc();

  TX11PaintTarget target_;
  TRect area_;
  // The mask the GC holds, and where: set by a masked picture, kept for the next one.
  Pixmap mask_ = None;
  TPoint mask_at_;
};

}  // namespace forms
