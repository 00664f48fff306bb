// Where a line of text changes on the screen when it is drawn again from the same origin with
// other characters.
#pragma once

#include <span>
#include <string_view>

#include "platform/core/font_request.h"

namespace forms {

// Columns from the text's origin, [left, right).
struct TColumns {
  int left = 0;
  int right = 0;
  bool Empty() const { return right <= left; }
  friend bool operator==(const TColumns&, const TColumns&) = default;
};

// The columns whose pixels can differ between `before` and `after` drawn from one origin, in
// the font that gave each its glyphs (TBackend::MeasureGlyphs): the cells of the characters
// from the first that differs to the end of the last that differs, and of those after it when
// they moved, widened to the old and the new ink there. Empty when no pixel can differ.
TColumns ChangedColumns(std::string_view before, std::span<const TGlyphExtent> before_glyphs,
                        std::string_view after, std::span<const TGlyphExtent> after_glyphs);

}  // namespace forms
