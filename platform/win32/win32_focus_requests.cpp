#include "platform/win32/win32_focus_requests.h"

namespace forms {

void TWin32FocusRequests::Asked(TSurfaceId surface, TSurfaceId focus_now) {
  asked_.Asked(surface, focus_now);
}

bool TWin32FocusRequests::News(TSurfaceId surface) {
  if (asked_.Granted(surface)) return false;
  // Inside an own call the focus moves because of it: to the window asked for, or to the one
  // the system hands it on to as the program hides or destroys the focused one, which the
  // core does its own way.
  return own_calls_ == 0;
}

void TWin32FocusRequests::Forget(TSurfaceId surface) {
  asked_.Forget(surface);
}

}  // namespace forms
