// Keep-above where no window manager does it: whenever another top-level window goes over
// one of ours that should stay above, ours go back on top.
//
// Two programs doing this to each other would raise their windows over one another for
// ever, so a window that keeps coming back over ours within moments is left on top.
#include "platform/x11/x11_backend_impl.h"

#include <algorithm>

namespace forms {
namespace {

constexpr int64_t kRoundMs = 1000;  // a rival's comeback within this counts as a fight
constexpr int kRoundsBeforeYielding = 5;

}  // namespace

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
    if (restacked.count(*it) && !is_above(*it) && !Yields(*it, now)) covered = true;
  }
  if (covered) RaiseAboveSurfaces(order);
}

bool TX11Backend::Yields(Window rival, int64_t now_ms) {
  TRival& record = rivals_[rival];
  record.rounds = now_ms - record.last_ms < kRoundMs ? record.rounds + 1 : 1;
  record.last_ms = now_ms;
  return record.rounds > kRoundsBeforeYielding;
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
