#include "platform/widgets/label.h"

#include "platform/core/application.h"
#include "platform/widgets/drawing.h"
#include "platform/widgets/form.h"
#include "platform/widgets/text_change.h"
#include "platform/widgets/text_layout.h"

namespace forms {

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  font_.OnChange = [this] {
    parent_font_ = false;
    glyphs_known_ = false;
    AdjustSize();
    Invalidate();
  };
}

void TLabel::SetParent(TForm* form) {
  TControl::SetParent(form);
  glyphs_known_ = false;
  if (form && parent_font_) {
    font_.Assign(form->Font());
    parent_font_ = true;
  }
}

// The glyphs of the caption and of the one that follows, where the display can say and the
// caption is one line shown on a form; the caption's are measured only when not known.
bool TLabel::MeasureCaptions(const std::string& next) {
  if (loading_ || word_wrap_ || !Application || !Parent() || !Visible()) return false;
  if (!glyphs_known_) {
    glyphs_.resize(caption_.size());
    glyphs_known_ = MeasureGlyphs(font_.Request(), caption_, glyphs_);
    if (!glyphs_known_) return false;
  }
  next_glyphs_.resize(next.size());
  return MeasureGlyphs(font_.Request(), next, next_glyphs_);
}

// Drawn from the same origin (the box's left: the caption is not wrapped), the new caption
// differs from the old only in the columns ChangedColumns finds; the rest keeps its pixels.
void TLabel::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  const TRect box = BoundsRect();
  const bool measured = MeasureCaptions(caption);
  TColumns changed;
  if (measured) changed = ChangedColumns(caption_, glyphs_, caption, next_glyphs_);
  caption_ = caption;
  glyphs_.swap(next_glyphs_);
  glyphs_known_ = measured;
  AdjustSize();
  if (BoundsRect() != box) return;  // resized to it: both boxes are invalid already
  if (!measured) {
    Invalidate();
  } else if (!changed.Empty()) {
    InvalidatePart({box.left + changed.left, box.top, box.left + changed.right, box.bottom});
  }
}

void TLabel::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Invalidate();
}

std::vector<std::string> TLabel::Lines() const {
  if (!word_wrap_) return {caption_};
  return WrapText(font_.Request(), caption_, Width());
}

void TLabel::AdjustSize() {
  if (loading_ || !auto_size_ || word_wrap_ || !Application) return;
  TTextExtent e = MeasureText(font_.Request(), caption_);
  SetBounds(Left(), Top(), e.width, e.Height());
}

void TLabel::Loaded() {
  loading_ = false;
  AdjustSize();
}

void TLabel::Paint(TCanvas& canvas) {
  const TRect& box = BoundsRect();
  canvas.FillRect(box, ColorToRgb(color_));
  if (!word_wrap_) {
    canvas.DrawText(box.left, box.top, font_.Request(), ColorToRgb(font_.Color()), caption_, box);
    return;
  }
  TTextExtent line_extent = MeasureText(font_.Request(), "Ag");
  int y = box.top;
  for (const std::string& line : Lines()) {
    canvas.DrawText(box.left, y, font_.Request(), ColorToRgb(font_.Color()), line, box);
    y += line_extent.Height();
    if (y >= box.bottom) break;
  }
}

bool TLabel::ReadProperty(const std::string& name, const TValue& value, const TReader& reader) {
  if (name == "Caption") {
    SetCaption(reader.String(value));
  } else if (name == "Color") {
    SetColor(reader.Color(value));
  } else if (ReadFontProperty(name, value, reader, font_)) {
  } else if (name == "ParentFont") {
    parent_font_ = reader.Bool(value);
    if (parent_font_ && Parent()) SetParent(Parent());
  } else if (name == "AutoSize") {
    auto_size_ = reader.Bool(value);
  } else if (name == "WordWrap") {
    word_wrap_ = reader.Bool(value);
  } else if (name == "Transparent") {
    if (reader.Bool(value)) reader.Fail(value, "labels are painted opaque");
  } else {
    return TControl::ReadProperty(name, value, reader);
  }
  return true;
}

}  // namespace forms
