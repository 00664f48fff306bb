// Showing, hiding, focusing and stacking surfaces. Mapping is asynchronous, and a window
// can only take the focus once it is on the screen, so a wanted focus waits for MapNotify.
//
// Keep-above under a window manager goes by request only, once the window is on the
// screen: a manager may take an above state the window maps with for its own and ignore
// every later request to drop it. Whether a request was granted shows in the state the
// manager writes back.
#include "platform/x11/x11_backend_impl.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_properties.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>

namespace forms {
namespace {

// _NET_WM_STATE client messages.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
// The source indication of requests from an ordinary program.
constexpr long kSourceApplication = 1;
// How long a window manager may take to carry out a keep-above request.
constexpr int kStateAnswerMs = 1000;

struct TStateChange {
  Window window;
  Atom state;
};

Bool IsStateChange(Display*, XEvent* event, XPointer arg) {
  const auto* wanted = reinterpret_cast<const TStateChange*>(arg);
  return event->type == PropertyNotify && event->xproperty.window == wanted->window &&
         event->xproperty.atom == wanted->state;
}

}  // namespace

bool TX11Backend::Mappable(const TX11Surface& surface) const {
  return surface.kind != TSurfaceKind::kApplication || wm_running_;
}

void TX11Backend::ShowSurface(TSurfaceId id, bool activate) {
  TX11Surface* surface = Find(id);
  if (!surface) return;
  surface->shown = true;
  if (surface->mapped) {
    if (activate) Activate(*surface);
    return;
  }
  if (activate && surface->kind != TSurfaceKind::kMenu) surface->focus_wanted = true;
  // Also when shown already: the window manager may have iconified it, and a map brings
  // it back.
  if (Mappable(*surface)) Map(*surface, activate);
}

void TX11Backend::Map(TX11Surface& surface, bool activate) {
  if (surface.kind != TSurfaceKind::kMenu) {
    // The window manager drops the state of a withdrawn window; it reads it again at the map.
    WriteWindowState(surface);
    // User time 0 asks the window manager not to focus the window as it maps it.
    if (activate) {
      XDeleteProperty(display_, surface.window, atoms_.net_wm_user_time);
    } else {
      SetCardinalsProperty(display_, surface.window, atoms_.net_wm_user_time, {0});
    }
  }
  surface.visibility_serial = NextRequest(display_);
  NoteOwnPlacement(surface);
  XMapRaised(display_, surface.window);
}

void TX11Backend::HideSurface(TSurfaceId id) {
  TX11Surface* surface = Find(id);
  if (!surface) return;
  surface->shown = false;
  surface->mapped = false;
  surface->focus_wanted = false;
  surface->visibility_serial = NextRequest(display_);
  if (surface->kind == TSurfaceKind::kMenu) {
    XUnmapWindow(display_, surface->window);
  } else {
    // Withdraw, not just unmap: a window manager would otherwise take it for iconified.
    XWithdrawWindow(display_, surface->window, screen_);
  }
}

void TX11Backend::RaiseSurface(TSurfaceId id, bool activate) {
  TX11Surface* surface = Find(id);
  if (!surface || !Mappable(*surface)) return;
  XRaiseWindow(display_, surface->window);
  if (!activate) return;
  if (surface->mapped) {
    Activate(*surface);
  } else if (surface->shown) {
    surface->focus_wanted = true;
  }
}

void TX11Backend::Activate(TX11Surface& surface) {
  surface.focus_wanted = false;
  Window focus_now = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus_now, &revert);
  focus_requests_.Asked(surface.window, focus_now);
  if (wm_running_) {
    SendToRoot(display_, root_, surface.window, atoms_.net_active_window,
               {kSourceApplication, long(last_user_time_), long(focused_), 0, 0});
    return;
  }
  // The window may have gone from the screen since; that failure means nothing.
  TX11ErrorTrap trap(display_);
  XSetInputFocus(display_, surface.window, RevertToPointerRoot, CurrentTime);
}

bool TX11Backend::SetSurfaceAbove(TSurfaceId id, bool above) {
  TX11Surface* surface = Find(id);
  if (!surface) return false;
  surface->above = above;
  if (surface->kind == TSurfaceKind::kMenu) return true;  // above everything anyway
  TX11ErrorTrap trap(display_);
  if (!wm_running_) {
    WriteWindowState(*surface);
    if (above && surface->mapped) RaiseAboveSurfaces(RootChildren());
    return !trap.Failed();
  }
  // A window the manager does not hold yet is asked once it maps.
  if (!surface->mapped && !surface->iconic) return true;
  AskLayer(*surface);
  return !trap.Failed() && AwaitAbove(*surface, above);
}

// Above or normal; the application window is kept below everything when not above.
void TX11Backend::AskLayer(const TX11Surface& surface) {
  SendState(surface, surface.above, atoms_.net_wm_state_above);
  if (surface.kind == TSurfaceKind::kApplication) {
    SendState(surface, !surface.above, atoms_.net_wm_state_below);
  }
}

bool TX11Backend::HasState(const TX11Surface& surface, Atom state) {
  std::vector<Atom> states = GetAtomsProperty(display_, surface.window, atoms_.net_wm_state);
  return std::find(states.begin(), states.end(), state) != states.end();
}

// Waits for the window manager to write the state back, leaving every other event queued
// for the loop; false when it did not carry the request out in time.
bool TX11Backend::AwaitAbove(const TX11Surface& surface, bool above) {
  const int64_t deadline = MonotonicMs() + kStateAnswerMs;
  TStateChange wanted{surface.window, atoms_.net_wm_state};
  for (;;) {
    XEvent event;
    while (XCheckIfEvent(display_, &event, IsStateChange, reinterpret_cast<XPointer>(&wanted))) {
    }
    if (HasState(surface, atoms_.net_wm_state_above) == above) return true;
    int64_t left = deadline - MonotonicMs();
    if (left <= 0) return false;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, int(left));
    XEventsQueued(display_, QueuedAfterReading);
  }
}

void TX11Backend::SendState(const TX11Surface& surface, bool add, Atom state) {
  SendToRoot(display_, root_, surface.window, atoms_.net_wm_state,
             {add ? kStateAdd : kStateRemove, long(state), 0, kSourceApplication, 0});
}

void TX11Backend::WriteWindowState(const TX11Surface& surface) {
  std::vector<Atom> state;
  if (surface.kind == TSurfaceKind::kPopup || surface.kind == TSurfaceKind::kDialog) {
    // The application window carries the program's one taskbar entry.
    state.push_back(atoms_.net_wm_state_skip_taskbar);
    state.push_back(atoms_.net_wm_state_skip_pager);
  }
  if (surface.modal) state.push_back(atoms_.net_wm_state_modal);
  // A window manager is asked for the layer after the map (AskLayer).
  if (wm_running_) {
  } else if (surface.above) {
    state.push_back(atoms_.net_wm_state_above);
  } else if (surface.kind == TSurfaceKind::kApplication) {
    // Where a window manager keeps it on the screen, under everything else.
    state.push_back(atoms_.net_wm_state_below);
  }
  SetAtomsProperty(display_, surface.window, atoms_.net_wm_state, state);
}

// The application window is on the screen exactly while a window manager runs (and so,
// maybe, a taskbar) and the core shows it.
void TX11Backend::UpdateApplicationMapping() {
  TX11Surface* surface = ApplicationSurface();
  if (!surface || !surface->shown) return;
  if (wm_running_ && !surface->mapped) {
    Map(*surface, false);
  } else if (!wm_running_ && surface->mapped) {
    surface->mapped = false;
    surface->visibility_serial = NextRequest(display_);
    XUnmapWindow(display_, surface->window);
  }
}

}  // namespace forms
