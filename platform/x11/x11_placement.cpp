// Where the windows stand. The core places its windows; a window manager may put them
// elsewhere: keep them on the screen, or move them for the user (a key, Alt and the mouse,
// a pager). Those places are reported to the core, so that the program's Left and Top are
// where the window really is, drags start from there, and Exit stores it.
//
// X is asynchronous: notifications of where a window stood while our own requests were on
// their way would pull the core back mid-drag. So the place is looked at only once our last
// move or map has had time to settle, and it is read from the window itself rather than
// from a notification. A place that differs only because X's coordinates cannot reach the
// program's number is not a move.
#include "platform/x11/x11_backend_impl.h"

#include <algorithm>

namespace forms {
namespace {

// Long enough for a window manager to act on a request, short next to a user's pause.
constexpr int64_t kSettleMs = 250;

bool Followed(const TX11Surface& surface) {
  return surface.kind == TSurfaceKind::kPopup || surface.kind == TSurfaceKind::kDialog;
}

}  // namespace

void TX11Backend::NoteOwnPlacement(TX11Surface& surface) {
  if (!Followed(surface)) return;
  surface.settle_until_ms = MonotonicMs() + kSettleMs;
  surface.place_unchecked = true;  // look once it settled: the window manager may differ
}

void TX11Backend::NotePlaceChange(TX11Surface& surface) {
  if (!Followed(surface)) return;
  surface.place_unchecked = true;
  if (MonotonicMs() >= surface.settle_until_ms) CheckPlace(surface);
}

void TX11Backend::CheckSettledPlaces() {
  const int64_t now = MonotonicMs();
  for (auto& [id, surface] : surfaces_) {
    if (surface->place_unchecked && now >= surface->settle_until_ms) CheckPlace(*surface);
  }
}

int TX11Backend::MsUntilPlacesSettle(int64_t now_ms) const {
  int64_t best = -1;
  for (const auto& [id, surface] : surfaces_) {
    if (!surface->place_unchecked || !surface->mapped) continue;
    int64_t wait = std::max<int64_t>(0, surface->settle_until_ms - now_ms);
    if (best < 0 || wait < best) best = wait;
  }
  return int(best);
}

// Every sink call comes last: the core may destroy the surface in it.
void TX11Backend::CheckPlace(TX11Surface& surface) {
  surface.place_unchecked = false;
  if (!surface.mapped) return;
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, surface.window, root_, 0, 0, &x, &y, &child);
  TRect frame = FrameOf(surface);
  TPoint outer{SaturatingSub(x, frame.left), SaturatingSub(y, frame.top)};
  if (outer == ToXPoint(surface.origin)) return;
  surface.origin = outer;
  if (sink_) sink_->Moved(surface.id, outer);
}

}  // namespace forms
