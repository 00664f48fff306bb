// The window manager: whether one runs, and the frame it draws round a dialog.
#include "platform/x11/x11_backend_impl.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_properties.h"
#include "platform/x11/x11_window_hints.h"

#include <poll.h>

#include <algorithm>
#include <string>

namespace forms {
namespace {

// How long a window manager may take to say what frame it would draw.
constexpr int kFrameAnswerMs = 500;

}  // namespace

// An EWMH window manager names a window of its own on the root, which names itself again;
// a stale property of a window manager that died names a window that is gone. A window
// manager that ends may leave the property behind, so its window's end is watched too.
//
// Any client can write the root's property. Selecting input on a window replaces our own
// mask on it, so a window we already listen to for other ends (the root, our windows, the
// tray's) is never taken for a window manager's, and none is watched before it has named
// itself.
//
// A peer may also name a window of its own over a running window manager's and let it go:
// then the manager's selection (WM_Sn) still tells that one runs, and its owner is watched.
bool TX11Backend::DetectWindowManager() {
  wm_check_window_ = 0;
  wm_by_selection_ = false;
  Window check = GetWindowProperty(display_, root_, atoms_.net_supporting_wm_check);
  if (!check || check == root_ || FindByWindow(check)) return WatchManagerSelection();
  TX11ErrorTrap trap(display_);
  if (GetWindowProperty(display_, check, atoms_.net_supporting_wm_check) != check ||
      ListenedToAlready(display_, check)) {
    return WatchManagerSelection();
  }
  XSelectInput(display_, check, StructureNotifyMask);
  if (trap.Failed()) return WatchManagerSelection();  // it went meanwhile
  wm_check_window_ = check;
  wm_selection_owner_ = XGetSelectionOwner(display_, ManagerSelection());
  return true;
}

Atom TX11Backend::ManagerSelection() {
  const std::string name = "WM_S" + std::to_string(screen_);
  return XInternAtom(display_, name.c_str(), False);
}

// Only the owner that the last manager seen held: a new owner is a manager taking over,
// which names its own check window soon.
bool TX11Backend::WatchManagerSelection() {
  Window owner = XGetSelectionOwner(display_, ManagerSelection());
  if (!owner || owner != wm_selection_owner_ || owner == root_ || FindByWindow(owner)) {
    return false;
  }
  TX11ErrorTrap trap(display_);
  if (ListenedToAlready(display_, owner)) return false;
  XSelectInput(display_, owner, StructureNotifyMask);
  if (trap.Failed()) return false;
  wm_check_window_ = owner;
  wm_by_selection_ = true;
  return true;
}

void TX11Backend::OnWindowManagerChanged() {
  const Window before = wm_check_window_;
  bool running = DetectWindowManager();
  if (running && wm_check_window_ != before && !wm_by_selection_) NoteTakeOver();
  if (running == wm_running_) return;
  wm_running_ = running;
  frame_.reset();
  for (auto& [id, surface] : surfaces_) surface->frame.reset();
  UpdateApplicationMapping();
}

// A window manager that takes over finds the focus nowhere: it went with the frames of the
// one before. The window of ours that had it (a modal dialog, say) takes it back once the new
// one has taken it in, unless another program's window was the active one. A request made
// before that is lost on the window manager, so the sign is the notification it sends when it
// has placed the window in its frame.
void TX11Backend::NoteTakeOver() {
  constexpr int64_t kTakeInMs = 2000;
  refocus_ = 0;
  TX11Surface* had = FindByWindow(focused_ ? focused_ : last_focused_);
  if (!had || !had->shown || had->iconic || had->kind == TSurfaceKind::kMenu) return;
  Window active = GetWindowProperty(display_, root_, atoms_.net_active_window);
  if (active && !FindByWindow(active)) return;
  refocus_ = had->window;
  refocus_until_ms_ = MonotonicMs() + kTakeInMs;
}

void TX11Backend::RefocusIfTakenIn(TX11Surface& surface, const XConfigureEvent& event) {
  if (surface.window != refocus_ || !event.send_event || surface.parent == root_) return;
  refocus_ = 0;
  if (MonotonicMs() < refocus_until_ms_ && surface.shown && !surface.iconic) Activate(surface);
}

TRect TX11Backend::DialogFrame() {
  if (!wm_running_) return {};
  if (!frame_) frame_ = AskFrameExtents();
  return *frame_;
}

TRect TX11Backend::FrameOf(const TX11Surface& surface) {
  if (!wm_running_) return {};
  if (surface.frame) return *surface.frame;
  return surface.kind == TSurfaceKind::kDialog ? DialogFrame() : TRect{};
}

// _NET_FRAME_EXTENTS is left, right, top, bottom; a TRect of widths is left, top, right,
// bottom. Any client can write it: a frame wider or taller than the screen is no frame.
std::optional<TRect> TX11Backend::ReadFrameExtents(Window window) {
  std::vector<long> extents = GetCardinalsProperty(display_, window, atoms_.net_frame_extents);
  if (extents.size() != 4) return std::nullopt;
  const long screen_w = DisplayWidth(display_, screen_),
             screen_h = DisplayHeight(display_, screen_);
  for (long e : extents) {
    if (e < 0 || e > std::max(screen_w, screen_h)) return std::nullopt;
  }
  if (extents[0] + extents[1] > screen_w || extents[2] + extents[3] > screen_h) return std::nullopt;
  return TRect{int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])};
}

// Asks about a stand-in dialog that never maps. A window manager that does not answer
// leaves it at no frame, until a real dialog's frame tells better.
TRect TX11Backend::AskFrameExtents() {
  XSetWindowAttributes attrs{};
  attrs.event_mask = PropertyChangeMask;
  Window probe = XCreateWindow(display_, root_, 0, 0, 100, 100, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWEventMask, &attrs);
  SetMotifHints(display_, atoms_, probe, true);
  SetAtomsProperty(display_, probe, atoms_.net_wm_window_type, {atoms_.net_wm_window_type_dialog});
  SendToRoot(display_, root_, probe, atoms_.net_request_frame_extents, {0, 0, 0, 0, 0});
  std::optional<TRect> frame = AwaitFrameExtents(probe, kFrameAnswerMs);
  XDestroyWindow(display_, probe);
  return frame.value_or(TRect{});
}

// Leaves every other event queued for the loop.
std::optional<TRect> TX11Backend::AwaitFrameExtents(Window window, int timeout_ms) {
  const int64_t deadline = MonotonicMs() + timeout_ms;
  for (;;) {
    XEvent event;
    while (XCheckTypedWindowEvent(display_, window, PropertyNotify, &event)) {
      if (event.xproperty.atom == atoms_.net_frame_extents) return ReadFrameExtents(window);
    }
    int64_t left = deadline - MonotonicMs();
    if (left <= 0) return std::nullopt;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, int(left));
  }
}

}  // namespace forms
