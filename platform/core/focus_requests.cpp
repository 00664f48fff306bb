#include "platform/core/focus_requests.h"

#include <algorithm>

namespace forms {
namespace {

// A few requests at most are on their way at once; more would be a window system that never
// answers, whose requests are long past.
constexpr size_t kMostAsked = 8;

}  // namespace

void TFocusRequests::Asked(uint64_t window, uint64_t focus_now) {
  // Asked again, the window's answer is the later request's.
  std::erase(asked_, window);
  if (window == focus_now) return;
  if (asked_.size() >= kMostAsked) asked_.erase(asked_.begin());
  asked_.push_back(window);
}

bool TFocusRequests::Granted(uint64_t window) {
  auto asked = std::find(asked_.begin(), asked_.end(), window);
  if (asked == asked_.end()) return false;
  asked_.erase(asked_.begin(), asked + 1);
  return true;
}

void TFocusRequests::Forget(uint64_t window) {
  std::erase(asked_, window);
}

}  // namespace forms
