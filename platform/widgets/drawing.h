// Drawing that controls and the library's windows share.
#pragma once

#include <span>
#include <string_view>

#include "platform/core/backend.h"
#include "platform/core/font_request.h"
#include "platform/core/geometry.h"
#include "platform/core/pixels.h"

namespace forms {

// A one-pixel outline just inside the rectangle.
void FrameRect(TCanvas& canvas, const TRect& r, TRgb colour);
// The dotted outline that marks where the keyboard focus is.
void DrawFocusRect(TCanvas& canvas, const TRect& r);
// Raised (or sunken) three-dimensional edge, as buttons and panels draw it.
void Draw3DFrame(TCanvas& canvas, const TRect& r, bool raised);

// The extent of a text in a font, as the display measures it.
TTextExtent MeasureText(const TFontRequest& font, std::string_view text);
// Each character's advance and ink, as the display draws the text (TBackend::MeasureGlyphs).
bool MeasureGlyphs(const TFontRequest& font, std::string_view text, std::span<TGlyphExtent> glyphs);

}  // namespace forms
