// The click and mouse events a description binds, as forms and controls both carry them.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/widgets/description.h"

namespace forms {

struct TMouseEvents {
  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  // Each runs its bound handler, if any, with `sender` as the event's sender.
  void RunMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) const;
  void RunMouseMove(TObject* sender, TShiftState shift, int x, int y) const;
  void RunMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) const;
  void RunClick(TObject* sender) const;

  // Reads one of the four from a description; false for a name that is none of them.
  bool ReadMouseEvent(const std::string& name, const TValue& value, const TReader& reader);
};

}  // namespace forms
