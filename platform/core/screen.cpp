/*
 * Answers questions about the screen from the backend's monitor list. Each call fetches the list
 * anew and passes it through UsableMonitors, so a changed layout shows at the next call. That step
 * always leaves at least one monitor, which the front and nearest-monitor lookups rely on.
 */
#include "platform/core/screen.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/application.h"

namespace forms {

namespace {

TScreen the_screen;

// Enough for any desk; a peer that defines thousands must not make each lookup long.
constexpr size_t kMaxMonitors = 16;

std::vector<TRect> Monitors() {
  TBackend& backend = Application->Backend();
  return UsableMonitors(backend.Monitors(), backend.ScreenSize());
}

// How far the point is from the rectangle, squared; 0 inside.
int64_t DistanceSquared(const TRect& r, TPoint p) {
  auto axis = [](int v, int lo, int hi) -> int64_t {
    if (v < lo) return int64_t(lo) - v;
    // The last column inside is hi - 1, so with hi = 100 the point 99 is at distance 0 and 100 at
    // 1.
    if (v >= hi) return int64_t(v) - (int64_t(hi) - 1);
    return 0;
  };
  int64_t dx = axis(p.x, r.left, r.right), dy = axis(p.y, r.top, r.bottom);
  return dx * dx + dy * dy;
}

}  // namespace

TScreen* Screen = &the_screen;

int TScreen::Width() const {
  return PrimaryMonitor().Width();
}
int TScreen::Height() const {
  return PrimaryMonitor().Height();
}

TRect TScreen::PrimaryMonitor() const {
  return Monitors().front();
}

TRect TScreen::MonitorAt(TPoint p) const {
  return MonitorHolding(Monitors(), p);
}

std::vector<TRect> UsableMonitors(const std::vector<TRect>& reported, TSize screen) {
  // At least 1 by 1, so the fallback below is never empty.
  const TRect whole = TRect::FromSize(0, 0, std::max(screen.cx, 1), std::max(screen.cy, 1));
  std::vector<TRect> usable;
  for (const TRect& m : reported) {
    TRect cut = m.Intersect(whole);
    if (!cut.Empty()) usable.push_back(cut);
    if (usable.size() == kMaxMonitors) break;
  }
  if (usable.empty()) usable.push_back(whole);
  return usable;
}

TRect MonitorHolding(const std::vector<TRect>& monitors, TPoint p) {
  // Among equal distances the first wins, so overlapping monitors resolve to the earlier one.
  return *std::min_element(monitors.begin(), monitors.end(), [p](const TRect& a, const TRect& b) {
    return DistanceSquared(a, p) < DistanceSquared(b, p);
  });
}

}  // namespace forms
