// Which focus changes were the program's own doing. Windows sends the focus synchronously,
// inside the very call that moves it (ShowWindow, SetWindowPos, SetFocus, DestroyWindow), or a
// moment later when the window system is slow to grant it (Wine over X): neither is news to the
// core, which made the request or handed the focus on itself. Only the user's and the
// system's own changes are reported.
#pragma once

#include "platform/core/backend.h"
#include "platform/core/focus_requests.h"

namespace forms {

class TWin32FocusRequests {
 public:
  // The program asks for the focus on `surface` while it is on `focus_now` (0: none of ours).
  // A surface that has it already hears nothing more, so that request is granted as made.
  void Asked(TSurfaceId surface, TSurfaceId focus_now);
  // Around a call of the program's that may move the focus.
  void BeginOwnCall() { ++own_calls_; }
  void EndOwnCall() { --own_calls_; }
  // The focus came to `surface`: true when that is news to report. An answer to a request
  // settles the requests made before it too, as the system grants them in order.
  bool News(TSurfaceId surface);
  void Forget(TSurfaceId surface);
  // Another program took the focus: the requests are past.
  void Clear() { asked_.Clear(); }

 private:
  TFocusRequests asked_;
  int own_calls_ = 0;
};

// An own call as a scope.
class TOwnFocusCall {
 public:
  explicit TOwnFocusCall(TWin32FocusRequests& requests) : requests_(requests) {
    requests_.BeginOwnCall();
  }
  ~TOwnFocusCall() { requests_.EndOwnCall(); }
  TOwnFocusCall(const TOwnFocusCall&) = delete;
  TOwnFocusCall& operator=(const TOwnFocusCall&) = delete;

 private:
  TWin32FocusRequests& requests_;
};

}  // namespace forms
