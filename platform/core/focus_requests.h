// The focus changes the program asked a window system for, until they are granted: the focus
// that answers one is the program's own doing, not news to report. Every backend whose window
// system grants the focus on its own time keeps one, keyed by its own window ids.
#pragma once

#include <cstdint>
#include <vector>

namespace forms {

class TFocusRequests {
 public:
  // A request for `window`, made while the focus is on `focus_now`. A window that has the
  // focus already hears nothing more of it, so that request is granted as it is made.
  void Asked(uint64_t window, uint64_t focus_now);
  // The focus came to `window`: true when it answers a request. A window system grants
  // requests in the order they were made, so that answer settles the earlier ones too (the
  // core may ask for two windows in one turn: the clock, then the About window its
  // activation brings up).
  bool Granted(uint64_t window);
  void Forget(uint64_t window);
  void Clear() { asked_.clear(); }
  bool Empty() const { return asked_.empty(); }

 private:
  std::vector<uint64_t> asked_;  // oldest first, each window once
};

}  // namespace forms
