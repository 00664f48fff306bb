#include "platform/win32/win32_fonts.h"

#include <cstring>

namespace forms {

namespace {

// The narrow faces the clock's labels were laid out to fit ("hh:mm:ss" at 27 pixels in a
// 96-pixel label), for a system that lacks the face the program names: GDI would put a wide
// sans in its place (Wine does), which the labels cut off. Linux's backend does the same.
constexpr const char* kNarrowFaces[] = {"Arial Narrow", "Liberation Sans Narrow"};

HFONT Make(const char* name, int height, bool bold) {
  // A negative height asks for the character height, the em size the request names.
  return CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, name);
}

// Whether GDI gave the face asked for, or put another in its place.
bool IsFace(HDC dc, HFONT font, const char* name) {
  HGDIOBJ old = SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  const bool same = GetTextFaceA(dc, LF_FACESIZE, face) > 0 && _stricmp(face, name) == 0;
  SelectObject(dc, old);
  return same;
}

}  // namespace

TWin32Fonts::TWin32Fonts() : measuring_(CreateCompatibleDC(nullptr)) {}

TWin32Fonts::~TWin32Fonts() {
  if (measuring_) DeleteDC(measuring_);
  for (auto& [key, face] : fonts_) DeleteObject(face.font);
}

TWin32Fonts::TFace& TWin32Fonts::Face(const TFontRequest& wanted) {
  auto key = std::make_tuple(wanted.name, wanted.height, wanted.bold);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  HFONT font = Make(wanted.name.c_str(), wanted.height, wanted.bold);
  if (font && measuring_ && !IsFace(measuring_, font, wanted.name.c_str())) {
    for (const char* narrow : kNarrowFaces) {
      HFONT other = Make(narrow, wanted.height, wanted.bold);
      if (other && IsFace(measuring_, other, narrow)) {
        DeleteObject(font);
        font = other;
        break;
      }
      if (other) DeleteObject(other);
    }
  }
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  TFace& face = fonts_[key];
  face.font = font;
  return face;
}

// The whole code page at once, the first time a text of the face is asked about. A glyph's
// black box is its ink, widened by a pixel on either side for the colour fringe smoothing
// may give its edges, and on the right by the overhang a bold or italic made up of a
// regular face adds.
void TWin32Fonts::ReadGlyphs(TFace& face) {
  face.read = true;
  if (!measuring_) return;
  HGDIOBJ old = SelectObject(measuring_, face.font);
  TEXTMETRICA metrics{};
  ABC abc[256] = {};
  face.widths = GetTextMetricsA(measuring_, &metrics) && GetCharABCWidthsA(measuring_, 0, 255, abc);
  SelectObject(measuring_, old);
  if (!face.widths) return;
  constexpr int kFringe = 1;
  for (size_t c = 0; c < 256; ++c) {
    const ABC& w = abc[c];
    const int advance = w.abcA + int(w.abcB) + w.abcC;
    if (w.abcB == 0) {
      face.glyphs[c] = {advance, 0, 0};
    } else {
      face.glyphs[c] = {advance, w.abcA - kFringe,
                        w.abcA + int(w.abcB) + int(metrics.tmOverhang) + kFringe};
    }
  }
}

bool TWin32Fonts::Glyphs(const TFontRequest& wanted, std::string_view text,
                         std::span<TGlyphExtent> glyphs) {
  if (glyphs.size() != text.size()) return false;
  TFace& face = Face(wanted);
  if (!face.read) ReadGlyphs(face);
  if (!face.widths) return false;
  for (size_t i = 0; i < text.size(); ++i) glyphs[i] = face.glyphs[uint8_t(text[i])];
  return true;
}

TTextExtent TWin32Fonts::Measure(const TFontRequest& wanted, std::string_view text) {
  TTextExtent extent;
  if (!measuring_) return extent;
  HGDIOBJ old = SelectObject(measuring_, Font(wanted));
  TEXTMETRICA metrics{};
  if (GetTextMetricsA(measuring_, &metrics)) {
    extent.ascent = metrics.tmAscent;
    extent.descent = metrics.tmDescent;
  }
  SIZE size{};
  if (!text.empty() && GetTextExtentPoint32A(measuring_, text.data(), int(text.size()), &size)) {
    extent.width = size.cx;
  }
  SelectObject(measuring_, old);
  return extent;
}

}  // namespace forms
