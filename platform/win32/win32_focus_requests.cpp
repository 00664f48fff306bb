#include "platform/win32/win32_focus_requests.h"

#include <algorithm>

namespace forms {
namespace {

// A few requests at most are on their way at once; more would be ones the system never
// answered, long past.
constexpr size_t kMostAsked = 8;

}  // namespace

void TWin32FocusRequests::Asked(TSurfaceId surface, TSurfaceId focus_now) {
  std::erase(asked_, surface);
  if (surface == focus_now) return;
  if (asked_.size() >= kMostAsked) asked_.erase(asked_.begin());
  asked_.push_back(surface);
}

bool TWin32FocusRequests::News(TSurfaceId surface) {
  auto asked = std::find(asked_.begin(), asked_.end(), surface);
  if (asked != asked_.end()) {
    asked_.erase(asked_.begin(), asked + 1);
    return false;
  }
  // Inside an own call the focus moves because of it: to the window asked for, or to the one
  // the system hands it on to as the program hides or destroys the focused one, which the
  // core does its own way.
  return own_calls_ == 0;
}

void TWin32FocusRequests::Forget(TSurfaceId surface) {
  std::erase(asked_, surface);
}

}  // namespace forms
