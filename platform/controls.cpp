/*
 * Lays out and paints labels, images and buttons on top of a shared control base. A property name
 * goes first to the most derived ReadProperty, which passes what it does not know to TControl and
 * from there to ReadMouseEvents; false means that none of them took it. Changes that show
 * invalidate the control's rectangle on its parent form, and Paint draws the current state later.
 * Text is measured through the global Application's backend, so that object must exist before any
 * measuring.
 */
#include "platform/controls.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/form.h"

namespace forms {

TTextExtent MeasureText(const TFontSpec& font, std::string_view text) {
  return Application->Backend().MeasureText(font, text);
}

// Right and bottom are exclusive, so the last column is right - 1 and the last row bottom - 1.
void FrameRect(TCanvas& canvas, const TRect& r, TRgb colour) {
  canvas.FillRect({r.left, r.top, r.right, r.top + 1}, colour);
  canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, colour);
  canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, colour);
  canvas.FillRect({r.right - 1, r.top, r.right, r.bottom}, colour);
}

// The dark edges are drawn after the light ones and so own the top right and bottom left corners.
// For a 10 by 10 box at the origin, dark fills row 9 and column 9, and the inner shade fills row 8
// and column 8, both from 1 to 8.
void Draw3DFrame(TCanvas& canvas, const TRect& r, bool raised) {
  TRgb light = ColorToRgb(raised ? clBtnHighlight : clBtnShadow);
  TRgb dark = ColorToRgb(raised ? cl3DDkShadow : clBtnHighlight);
  TRgb inner = ColorToRgb(raised ? clBtnShadow : cl3DDkShadow);
  canvas.FillRect({r.left, r.top, r.right, r.top + 1}, light);
  canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, light);
  canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, dark);
  canvas.FillRect({r.right - 1, r.top, r.right, r.bottom}, dark);
  canvas.FillRect({r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, inner);
  canvas.FillRect({r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, inner);
}

// TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {}

void TControl::SetBounds(int left, int top, int width, int height) {
  TRect r = TRect::FromSize(left, top, width, height);
  if (r == bounds_) return;
  // Called on both sides of the change: first for the area being left, which must be repainted,
  // then for the new one.
  Invalidate();
  bounds_ = r;
  Invalidate();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // Goes to the parent directly because Invalidate skips an invisible control, and the area of one
  // just hidden must still be repainted.
  if (parent_) parent_->InvalidateRect(bounds_);
}

void TControl::SetParent(TForm* form) {
  parent_ = form;
}

void TControl::Invalidate() {
  if (parent_ && visible_) parent_->InvalidateRect(bounds_);
}

// Each bound is set with the other three kept as they are, so the four may arrive in any order.
bool TControl::ReadProperty(const std::string& name, const TValue& value, const TReader& reader) {
  if (name == "Left") {
    SetBounds(reader.Int(value), Top(), Width(), Height());
  } else if (name == "Top") {
    SetBounds(Left(), reader.Int(value), Width(), Height());
  } else if (name == "Width") {
    SetBounds(Left(), Top(), reader.Int(value), Height());
  } else if (name == "Height") {
    SetBounds(Left(), Top(), Width(), reader.Int(value));
  } else if (name == "Visible") {
    SetVisible(reader.Bool(value));
  } else {
    return ReadMouseEvents(name, value, reader, OnClick, OnMouseDown, OnMouseMove, OnMouseUp);
  }
  return true;
}

bool ReadMouseEvents(const std::string& name, const TValue& value, const TReader& reader,
                     TNotifyEvent& on_click, TMouseEvent& on_down, TMouseMoveEvent& on_move,
                     TMouseEvent& on_up) {
  if (name == "OnClick") {
    on_click = reader.Handler<TNotifyEvent>(value);
  } else if (name == "OnMouseDown") {
    on_down = reader.Handler<TMouseEvent>(value);
  } else if (name == "OnMouseMove") {
    on_move = reader.Handler<TMouseMoveEvent>(value);
  } else if (name == "OnMouseUp") {
    on_up = reader.Handler<TMouseEvent>(value);
  } else {
    return false;
  }
  return true;
}

bool ReadFontProperty(const std::string& name, const TValue& value, const TReader& reader,
                      TFont& font) {
  if (name == "Font.Name") {
    font.SetName(reader.String(value));
  } else if (name == "Font.Height") {
    font.SetHeight(reader.Int(value));
  } else if (name == "Font.Color") {
    font.SetColor(reader.Color(value));
  } else if (name == "Font.Bold") {
    font.SetBold(reader.Bool(value));
  } else {
    return false;
  }
  return true;
}

// TLabel

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  font_.OnChange = [this] {
    // A change to the label's own font ends its tie to the form's font.
    parent_font_ = false;
    AdjustSize();
    Invalidate();
  };
}

void TLabel::SetParent(TForm* form) {
  TControl::SetParent(form);
  if (form && parent_font_) {
    font_.Assign(form->Font());
    // The font's change handler clears this mark, so it is set again after the copy.
    parent_font_ = true;
  }
}

void TLabel::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  AdjustSize();
  Invalidate();
}

void TLabel::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Invalidate();
}

std::vector<std::string> TLabel::Lines() const {
  if (!word_wrap_) return {caption_};
  // Break at spaces so that each line fits the box; a word wider than the box stands alone.
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  while (pos < caption_.size()) {
    size_t end = caption_.find(' ', pos);
    if (end == std::string::npos) end = caption_.size();
    std::string word = caption_.substr(pos, end - pos);
    std::string candidate = line.empty() ? word : line + " " + word;
    // With 10 pixels a letter and a 60-pixel box, "one two" measures 70, so "one" is stored and
    // "two" starts the next line. An empty line takes its word unmeasured, which lets an overlong
    // word through.
    if (!line.empty() && MeasureText(font_.Request(), candidate).width > Width()) {
      lines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    pos = end + 1;
    // Runs of spaces stay inside a line; they never start one.
    while (pos < caption_.size() && caption_[pos] == ' ') {
      // The find above consumed the first space, so this adds the extra ones: "a  b" leaves "a "
      // here and the next join restores both spaces.
      if (!line.empty()) line += ' ';
      ++pos;
    }
  }
  // An empty caption still gives one empty line. The loop below drops spaces left at a line's end
  // by a break.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  for (std::string& l : lines) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
  }
  return lines;
}

void TLabel::AdjustSize() {
  // A wrapped label keeps its given width, since its lines are derived from that width. During
  // loading, caption and font may still be incomplete, and without an Application nothing can be
  // measured.
  if (loading_ || !auto_size_ || word_wrap_ || !Application) return;
  TTextExtent e = MeasureText(font_.Request(), caption_);
  SetBounds(Left(), Top(), e.width, e.Height());
}

void TLabel::Loaded() {
  // Must precede AdjustSize, which does nothing while the mark is set.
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
  // One sample with a tall and a descending letter sets the step for all lines, so the spacing
  // does not depend on their text.
  TTextExtent line_extent = MeasureText(font_.Request(), "Ag");
  int y = box.top;
  for (const std::string& line : Lines()) {
    canvas.DrawText(box.left, y, font_.Request(), ColorToRgb(font_.Color()), line, box);
    y += line_extent.Height();
    // Stops once the next line would start at or below the box; a line that starts inside it is
    // still drawn.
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
    // Copies the form's font at once. Without a parent yet, the mark alone is enough, for
    // SetParent does the copy later.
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

// TImage

TImage::TImage(TComponent* owner) : TControl(owner) {}

void TImage::LoadPicture(const std::string& resource_name) {
  picture_.LoadFromResource(resource_name);
  // The cut copy belongs to the previous picture, so Paint must build a new one.
  clipped_ = {};
  if (auto_size_) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
  const TPixels& p = picture_.Pixels();
  if (p.Empty()) return;
  // Natural size at the box's top-left; what does not fit the box is cut off.
  if (p.width <= Width() && p.height <= Height()) {
    canvas.DrawPixels(Left(), Top(), p);
    return;
  }
  // Built by the first paint that needs it and reused by later ones. A 300 by 40 picture in a 200
  // by 30 box keeps its left 200 columns and top 30 rows, stored row by row.
  if (clipped_.Empty()) {
    clipped_.width = std::min(p.width, Width());
    clipped_.height = std::min(p.height, Height());
    for (int y = 0; y < clipped_.height; ++y) {
      for (int x = 0; x < clipped_.width; ++x) clipped_.argb.push_back(p.At(x, y));
    }
  }
  canvas.DrawPixels(Left(), Top(), clipped_);
}

bool TImage::ReadProperty(const std::string& name, const TValue& value, const TReader& reader) {
  if (name == "Picture") {
    LoadPicture(reader.String(value));
  } else if (name == "AutoSize") {
    auto_size_ = reader.Bool(value);
    // Covers AutoSize being read after Picture; in the other order LoadPicture does the sizing.
    if (auto_size_ && !picture_.Pixels().Empty()) {
      SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    }
  } else {
    return TControl::ReadProperty(name, value, reader);
  }
  return true;
}

// TButton

TButton::TButton(TComponent* owner) : TControl(owner) {}

void TButton::SetPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  Invalidate();
}

void TButton::Paint(TCanvas& canvas) {
  TRect r = BoundsRect();
  canvas.FillRect(r, ColorToRgb(clBtnFace));
  if (Default) {
    FrameRect(canvas, r, ColorToRgb(cl3DDkShadow));
    // The default button's outline takes one pixel on each side, so a 75 by 25 button has a 73 by
    // 23 face, and the frame and text below use that.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (pressed_) {
    canvas.FillRect({r.left, r.top, r.right, r.top + 1}, ColorToRgb(clBtnShadow));
    canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, ColorToRgb(clBtnShadow));
  } else {
    Draw3DFrame(canvas, r, true);
  }
  TTextExtent e = MeasureText(Font.Request(), Caption);
  // A pressed button's text moves one pixel right and down. Otherwise text 40 wide on a 75-wide
  // face starts 17 pixels in, the odd pixel falling on the right.
  int shift = pressed_ ? 1 : 0;
  int x = r.left + (r.Width() - e.width) / 2 + shift;
  int y = r.top + (r.Height() - e.Height()) / 2 + shift;
  canvas.DrawText(x, y, Font.Request(), ColorToRgb(Enabled ? clBtnText : clGrayText), Caption, r);
}

}  // namespace forms
