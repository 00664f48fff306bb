#include "platform/x11/x11_canvas.h"

namespace forms {
namespace {

XRectangle ToXRectangle(const TRect& r) {
  return {short(r.left), short(r.top), static_cast<unsigned short>(r.Width()),
          static_cast<unsigned short>(r.Height())};
}

}  // namespace

TX11Canvas::TX11Canvas(const TX11PaintTarget& target, const TRect& area)
    : target_(target), area_(area) {
  ClipToArea();
  ClipTextTo(area_);
}

TX11Canvas::~TX11Canvas() {
  XSetClipMask(target_.display, target_.gc, None);
  XftDrawSetClip(target_.draw, nullptr);
}

void TX11Canvas::ClipToArea() {
  XRectangle rect = ToXRectangle(area_);
  XSetClipRectangles(target_.display, target_.gc, 0, 0, &rect, 1, Unsorted);
}

void TX11Canvas::ClipTextTo(const TRect& r) {
  XRectangle rect = ToXRectangle(r);
  XftDrawSetClipRectangles(target_.draw, 0, 0, &rect, 1);
}

void TX11Canvas::FillRect(const TRect& r, TRgb colour) {
  TRect visible = r.Intersect(area_);
  if (visible.Empty()) return;
  XSetForeground(target_.display, target_.gc, target_.format.Pixel(colour));
  XFillRectangle(target_.display, target_.drawable, target_.gc, visible.left, visible.top,
                 visible.Width(), visible.Height());
}

void TX11Canvas::DrawPixels(int x, int y, const TPixels& pixels) {
  if (pixels.Empty()) return;
  TRect visible = TRect::FromSize(x, y, pixels.width, pixels.height).Intersect(area_);
  if (visible.Empty()) return;
  const TX11Picture& picture = target_.pictures.Get(pixels);
  // The GC holds one clip: a masked picture trades the area's rectangle for its mask and
  // keeps to the area by copying only the visible part.
  if (picture.mask != None) {
    XSetClipMask(target_.display, target_.gc, picture.mask);
    XSetClipOrigin(target_.display, target_.gc, x, y);
  }
  XCopyArea(target_.display, picture.pixmap, target_.drawable, target_.gc, visible.left - x,
            visible.top - y, visible.Width(), visible.Height(), visible.left, visible.top);
  if (picture.mask != None) ClipToArea();
}

void TX11Canvas::DrawText(int x, int y, const TFontRequest& font, TRgb colour,
                          std::string_view text, const TRect& clip) {
  TRect visible = clip.Intersect(area_);
  if (visible.Empty() || text.empty()) return;
  XftFont* xft_font = target_.fonts.Font(font);
  if (!xft_font) return;
  ClipTextTo(visible);
  XftDrawStringUtf8(target_.draw, target_.fonts.Colour(colour), xft_font, x, y + xft_font->ascent,
                    reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
  ClipTextTo(area_);
}

}  // namespace forms
