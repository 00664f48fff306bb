/*
 * Passes clicks and mouse events on to handlers that may be unbound, and binds those handlers by
 * name from a description. An event without a handler is dropped silently, so callers need not
 * test for one first.
 */
#include "platform/widgets/mouse_events.h"

namespace forms {

void TMouseEvents::RunMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x,
                                int y) const {
  if (OnMouseDown) OnMouseDown(sender, button, shift, x, y);
}

void TMouseEvents::RunMouseMove(TObject* sender, TShiftState shift, int x, int y) const {
  if (OnMouseMove) OnMouseMove(sender, shift, x, y);
}

void TMouseEvents::RunMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x,
                              int y) const {
  if (OnMouseUp) OnMouseUp(sender, button, shift, x, y);
}

void TMouseEvents::RunClick(TObject* sender) const {
  if (OnClick) OnClick(sender);
}

bool TMouseEvents::ReadMouseEvent(const std::string& name, const TValue& value,
                                  const TReader& reader) {
  if (name == "OnClick") {
    OnClick = reader.Handler<TNotifyEvent>(value);
  } else if (name == "OnMouseDown") {
    OnMouseDown = reader.Handler<TMouseEvent>(value);
  } else if (name == "OnMouseMove") {
    OnMouseMove = reader.Handler<TMouseMoveEvent>(value);
  } else if (name == "OnMouseUp") {
    OnMouseUp = reader.Handler<TMouseEvent>(value);
  } else {
    // The name is not a mouse event: nothing has been changed and the value has not been read, so
    // the caller can still try the name as something else.
    return false;
  }
  return true;
}

}  // namespace forms
