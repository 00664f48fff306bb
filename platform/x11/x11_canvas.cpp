#include "platform/x11/x11_canvas.h"

#include <algorithm>
#include <climits>

namespace forms {
namespace {

XRectangle ToXRectangle(const TRect& r) {
  return {short(r.left), short(r.top), static_cast<unsigned short>(r.Width()),
          static_cast<unsigned short>(r.Height())};
}

}  // namespace

TX11Canvas::TX11Canvas(const TX11PaintTarget& target, const TRect& area)
    : target_(target), area_(area) {}

TX11Canvas::~TX11Canvas() {
  UnmaskGc();
}

void TX11Canvas::UnmaskGc() {
  if (mask_ == None) return;
  XSetClipMask(target_.display, target_.gc, None);
  mask_ = None;
}

void TX11Canvas::ClipTextTo(const TRect& r) {
  if (target_.text_clip == r) return;
  XRectangle rect = ToXRectangle(r);
  XftDrawSetClipRectangles(target_.draw, 0, 0, &rect, 1);
  target_.text_clip = r;
}

void TX11Canvas::FillRect(const TRect& r, TRgb colour) {
  TRect visible = r.Intersect(area_);
  if (visible.Empty()) return;
  UnmaskGc();
  XSetForeground(target_.display, target_.gc, target_.format.Pixel(colour));
  XFillRectangle(target_.display, target_.drawable, target_.gc, visible.left, visible.top,
                 visible.Width(), visible.Height());
}

void TX11Canvas::DrawPixels(int x, int y, const TPixels& pixels) {
  if (pixels.Empty()) return;
  TRect visible = TRect::FromSize(x, y, pixels.width, pixels.height).Intersect(area_);
  if (visible.Empty()) return;
  const TX11Picture& picture = target_.pictures.Get(pixels);
  // A masked picture clips the GC by its mask; the copy keeps to the area by copying only
  // the visible part.
  if (picture.mask == None) {
    UnmaskGc();
  } else if (mask_ != picture.mask || mask_at_ != TPoint{x, y}) {
    XSetClipMask(target_.display, target_.gc, picture.mask);
    XSetClipOrigin(target_.display, target_.gc, x, y);
    mask_ = picture.mask;
    mask_at_ = {x, y};
  }
  XCopyArea(target_.display, picture.pixmap, target_.drawable, target_.gc, visible.left - x,
            visible.top - y, visible.Width(), visible.Height(), visible.left, visible.top);
}

// The characters of an ASCII text whose ink reaches the columns [left, right) when the text is
// drawn from x, the pen's position at the first of them and their ink; the whole text, its ink
// unknown, where it is not all ASCII. Xft places glyphs by their advances alone, so the run
// drawn from there gives those columns the pixels the whole text gives them.
TX11Canvas::TRun TX11Canvas::InkRun(TX11Fonts::TFace& face, int x, std::string_view text, int left,
                                    int right) {
  TRun run{x, text.size(), 0, INT_MAX, INT_MIN};
  int pen = x;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return {x, 0, text.size(), INT_MIN, INT_MAX};
    const TGlyphExtent& g = target_.fonts.Ascii(face, c);
    if (g.ink_left < g.ink_right && pen + g.ink_left < right && pen + g.ink_right > left) {
      if (run.begin > i) run.begin = i, run.x = pen;
      run.end = i + 1;
      run.ink_left = std::min(run.ink_left, pen + g.ink_left);
      run.ink_right = std::max(run.ink_right, pen + g.ink_right);
    }
    pen += g.advance;
  }
  return run;
}

void TX11Canvas::DrawText(int x, int y, const TFontRequest& font, TRgb colour,
                          std::string_view text, const TRect& clip) {
  TRect visible = clip.Intersect(area_);
  if (visible.Empty() || text.empty()) return;
  TX11Fonts::TFace& face = target_.fonts.Face(font);
  if (!face.font) return;
  TRun run = InkRun(face, x, text, visible.left, visible.right);
  if (run.begin >= run.end) return;  // no ink there
  // Glyphs whose ink lies inside the part's columns, where the part has the clip's rows, give
  // the same pixels under the clip itself, which stays from tick to tick: a label's digits
  // changing one, two or six at a time keep the clip their label set.
  const bool inside = visible.top == clip.top && visible.bottom == clip.bottom &&
                      run.ink_left >= visible.left && run.ink_right <= visible.right;
  ClipTextTo(inside ? clip : visible);
  XftDrawStringUtf8(target_.draw, target_.fonts.Colour(colour), face.font, run.x,
                    y + face.font->ascent,
                    reinterpret_cast<const FcChar8*>(text.data() + run.begin),
                    static_cast<int>(run.end - run.begin));
}

}  // namespace forms
