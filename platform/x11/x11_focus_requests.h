// The focus changes the program asked the window system for, until they are granted: the
// focus that answers one is the program's own doing, not news to report.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace forms {

class TX11FocusRequests {
 public:
  // A request for `window`, made while the focus is on `focus_now`. A window that has the
  // focus already hears nothing more of it, so that request is granted as it is made.
  void Asked(Window window, Window focus_now);
  // The focus came to `window`: true when it answers a request. The window manager grants
  // requests in the order they were made, so that answer settles the earlier ones too (the
  // core may ask for two windows in one turn: the clock, then the About window its
  // activation brings up).
  bool Granted(Window window);
  void Forget(Window window);
  void Clear() { asked_.clear(); }
  bool Empty() const { return asked_.empty(); }

 private:
  std::vector<Window> asked_;  // oldest first, each window once
};

}  // namespace forms
