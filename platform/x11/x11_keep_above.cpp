// Keep-above where no window manager does it: whenever another top-level window goes over
// one of ours that should stay above, ours go back on top, unless it is a rival that keeps
// coming back (x11_rivals.h).
#include "platform/x11/x11_backend_impl.h"

#include <algorithm>

namespace forms {

// Override-redirect windows (menus, tooltips) are meant to cover everything for a moment,
// as a window manager would let them.
void TX11Backend::NoteStackingChange(Window window, bool override_redirect) {
  if (wm_running_ || override_redirect || window == root_) return;
  TX11Surface* surface = FindByWindow(window);
  if (surface && surface->above) return;
  restacked_.insert(window);
}

// Runs once after each batch of events, so a burst of restacking costs one look.
void TX11Backend::KeepAboveSurfacesOnTop() {
  if (restacked_.empty()) return;
  std::unordered_set<Window> restacked;
  restacked.swap(restacked_);
  if (wm_running_) return;
  std::vector<Window> order = RootChildren();
  auto is_above = [this](Window w) {
    TX11Surface* surface = FindByWindow(w);
    return surface && surface->above && surface->mapped;
  };
  auto lowest = std::find_if(order.begin(), order.end(), is_above);
  if (lowest == order.end()) return;
  const int64_t now = MonotonicMs();
  bool covered = false;
  for (auto it = lowest + 1; it != order.end(); ++it) {
    if (restacked.count(*it) && !is_above(*it) && !rivals_[*it].Yields(now)) covered = true;
  }
  if (covered) RaiseAboveSurfaces(order);
}

// Raised from the bottom up, they keep their order among themselves; our open menus then
// go back over them.
void TX11Backend::RaiseAboveSurfaces(const std::vector<Window>& bottom_to_top) {
  auto raise_where = [&](auto wanted) {
    for (Window w : bottom_to_top) {
      TX11Surface* surface = FindByWindow(w);
      if (surface && surface->mapped && wanted(*surface)) XRaiseWindow(display_, w);
    }
  };
  raise_where([](const TX11Surface& s) { return s.above && s.kind != TSurfaceKind::kMenu; });
  raise_where([](const TX11Surface& s) { return s.kind == TSurfaceKind::kMenu; });
}

std::vector<Window> TX11Backend::RootChildren() {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> order;
  if (XQueryTree(display_, root_, &root, &parent, &children, &count)) {
    order.assign(children, children + count);
  }
  if (children) XFree(children);
  return order;
}

}  // namespace forms
