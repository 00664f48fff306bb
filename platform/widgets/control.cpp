/*
 * Holds a control's bounds, visibility and focus state and tells the parent form which area to
 * repaint when one of them changes. Mouse input and clicks go by default to the bound event
 * handlers, and description properties pass through the same setters as code does. Without a
 * parent, the state still changes but nothing is repainted.
 */
#include "platform/widgets/control.h"

#include "platform/widgets/form.h"

namespace forms {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // Makes the form drop its pointers to this control: its list entry, the focus, a press in
  // progress and the mouse capture.
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  TRect r = TRect::FromSize(left, top, width, height);
  if (r == bounds_) return;
  // Called on both sides of the assignment, so the area the control leaves is repainted as well as
  // the one it moves to.
  Invalidate();
  bounds_ = r;
  Invalidate();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // Goes straight to the form because InvalidatePart ignores a hidden control, and the area of one
  // just hidden must still be repainted.
  if (parent_) parent_->InvalidateRect(bounds_);
}

void TControl::SetParent(TForm* form) {
  parent_ = form;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  RunMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  RunMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  RunMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
  RunClick(this);
}

bool TControl::KeyDown(TKey) {
  return false;
}

void TControl::SetFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  Invalidate();
}

void TControl::Invalidate() {
  InvalidatePart(bounds_);
}

void TControl::InvalidatePart(const TRect& part) {
  if (parent_ && visible_) {
    parent_->InvalidateRect(parent_->UncoveredPart(this, part.Intersect(bounds_)));
  }
}

bool TControl::ReadProperty(const std::string& name, const TValue& value, const TReader& reader) {
  if (name == "Left") {
    // Each property changes one value and passes the other three back as they are, so a
    // description may give them in any order.
    SetBounds(reader.Position(value), Top(), Width(), Height());
  } else if (name == "Top") {
    SetBounds(Left(), reader.Position(value), Width(), Height());
  } else if (name == "Width") {
    SetBounds(Left(), Top(), reader.Extent(value), Height());
  } else if (name == "Height") {
    SetBounds(Left(), Top(), Width(), reader.Extent(value));
  } else if (name == "Visible") {
    SetVisible(reader.Bool(value));
  } else {
    return ReadMouseEvent(name, value, reader);
  }
  return true;
}

bool ReadFontProperty(const std::string& name, const TValue& value, const TReader& reader,
                      TFont& font) {
  if (name == "Font.Name") {
    font.SetName(reader.String(value));
  } else if (name == "Font.Height") {
    font.SetHeight(reader.Extent(value));
  } else if (name == "Font.Color") {
    font.SetColor(reader.Color(value));
  } else if (name == "Font.Bold") {
    font.SetBold(reader.Bool(value));
  } else {
    // Tells the caller that the name is not a font part, so it can try its other properties.
    return false;
  }
  return true;
}

}  // namespace forms
