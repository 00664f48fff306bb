// Waiting for the X server and turning what it says into calls of the core's sink.
//
// The wait is a poll() on the connection with a relative timeout: nothing else here keeps
// time, so it works under a faked clock too.
#include "platform/x11/x11_backend_impl.h"
#include "platform/x11/x11_buttons.h"
#include "platform/x11/x11_properties.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <utility>

// Xlib's name for the event type would rewrite the sink's method of the same name.
constexpr int kFocusInEvent = FocusIn;
#undef FocusIn

namespace forms {
namespace {

TKey KeyFor(KeySym sym) {
  switch (sym) {
    case XK_Escape:
      return TKey::kEscape;
    case XK_Return:
    case XK_KP_Enter:
      return TKey::kEnter;
    case XK_Up:
    case XK_KP_Up:
      return TKey::kUp;
    case XK_Down:
    case XK_KP_Down:
      return TKey::kDown;
    case XK_Left:
    case XK_KP_Left:
      return TKey::kLeft;
    case XK_Right:
    case XK_KP_Right:
      return TKey::kRight;
    case XK_Tab:
      return TKey::kTab;
    case XK_ISO_Left_Tab:
      return TKey::kBackTab;
    case XK_space:
    case XK_KP_Space:
      return TKey::kSpace;
    default:
      return TKey::kOther;
  }
}

}  // namespace

// Each look at the connection is a system call, and an idle clock wakes once a tick: so
// XPending, which sends what the last handlers asked for and reads what has come, runs once
// before the sleep, and again only when the poll says the server spoke.
//
// The session bus (the StatusNotifierItem tray) joins that one poll with its descriptor and
// its own deadline, and is looked at only when it spoke or its deadline passed.
void TX11Backend::WaitForEvents(int timeout_ms) {
  int pending = XPending(display_);
  TPosixSystem::TWaitFd bus = tray_->BusWait();
  const int bus_ms = tray_->BusTimeoutMs();
  if (pending == 0 && timeout_ms != 0 && bus_ms != 0) {
    // The one poll: on the connection, the bus, and the end request's wake-up.
    int wait_ms = PollTimeout(timeout_ms);
    if (bus_ms >= 0 && (wait_ms < 0 || bus_ms < wait_ms)) wait_ms = bus_ms;
    if (system_.WaitForInput(ConnectionNumber(display_), wait_ms, {&bus, 1})) {
      pending = XPending(display_);
    }
  }
  if (bus.revents || (bus.fd >= 0 && tray_->BusTimeoutMs() == 0)) tray_->ProcessBus();
  DeliverQueued(pending);
  CheckSettledPlaces();
}

int TX11Backend::PollTimeout(int timeout_ms) {
  int settle = MsUntilPlacesSettle(MonotonicMs());
  if (settle < 0) return timeout_ms;
  return timeout_ms < 0 ? settle : std::min(timeout_ms, settle);
}

// Only what is there now: handlers that make more traffic must not keep the core from its
// timers. XPending also reads the connection, and finds a lost one.
void TX11Backend::DeliverQueued(int pending) {
  for (int left = pending; left > 0 && XEventsQueued(display_, QueuedAlready) > 0; --left) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MotionNotify) CompressMotion(event);
    Dispatch(event);
  }
  KeepAboveSurfacesOnTop();
}

// A run of moves over one window reports only where the pointer ended.
void TX11Backend::CompressMotion(XEvent& event) {
  XEvent next;
  while (XEventsQueued(display_, QueuedAlready) > 0) {
    XPeekEvent(display_, &next);
    if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) return;
    XNextEvent(display_, &event);
  }
}

void TX11Backend::Dispatch(const XEvent& event) {
  if (tray_->HandleEvent(event)) return;
  if (event.type == DestroyNotify && event.xany.window == wm_check_window_ && wm_check_window_) {
    OnWindowManagerChanged();
  } else if (event.xany.window == root_) {
    DispatchRootEvent(event);
  } else if (TX11Surface* surface = FindByWindow(event.xany.window)) {
    DispatchSurfaceEvent(*surface, event);
  }
}

void TX11Backend::DispatchRootEvent(const XEvent& event) {
  switch (event.type) {
    case PropertyNotify:
      if (event.xproperty.atom == atoms_.net_supporting_wm_check) OnWindowManagerChanged();
      // Another program's window took the focus before ours got it: the requests are past,
      // and the next focus on ours is news again.
      if (event.xproperty.atom == atoms_.net_active_window && !focus_requests_.Empty() &&
          !FindByWindow(GetWindowProperty(display_, root_, atoms_.net_active_window))) {
        focus_requests_.Clear();
      }
      break;
    case MapNotify:
      NoteStackingChange(event.xmap.window, event.xmap.override_redirect);
      break;
    case ConfigureNotify:
      NoteStackingChange(event.xconfigure.window, event.xconfigure.override_redirect);
      break;
    case CirculateNotify:
      NoteStackingChange(event.xcirculate.window, false);
      break;
    case UnmapNotify:
      rivals_.erase(event.xunmap.window);
      break;
    case DestroyNotify:
      rivals_.erase(event.xdestroywindow.window);
      restacked_.erase(event.xdestroywindow.window);
      break;
    default:
      break;
  }
}

// Every sink call comes last: the core may destroy the surface in it.
void TX11Backend::DispatchSurfaceEvent(TX11Surface& surface, const XEvent& event) {
  switch (event.type) {
    case Expose:
      OnExpose(surface, event.xexpose);
      break;
    case ButtonPress:
    case ButtonRelease:
      OnButton(surface, event.xbutton);
      break;
    case MotionNotify:
      if (sink_) {
        sink_->MouseInput(surface.id, TMouseAction::kMove, TMouseButton::mbLeft,
                          {event.xmotion.x_root, event.xmotion.y_root});
      }
      break;
    case KeyPress:
      OnKey(surface, event.xkey);
      break;
    case kFocusInEvent:
      OnFocusIn(surface, event.xfocus);
      break;
    case FocusOut:
      OnFocusOut(surface, event.xfocus);
      break;
    case ClientMessage:
      OnClientMessage(surface, event.xclient);
      break;
    case MapNotify:
    case UnmapNotify:
      OnMapChange(surface, event);
      break;
    case ConfigureNotify:
      OnConfigure(surface, event.xconfigure);
      break;
    case ReparentNotify:
      surface.parent = event.xreparent.parent;
      NotePlaceChange(surface);
      break;
    case PropertyNotify:
      OnProperty(surface, event.xproperty);
      break;
    default:
      break;
  }
}

void TX11Backend::OnExpose(TX11Surface& surface, const XExposeEvent& event) {
  if (surface.back == None) return;
  XCopyArea(display_, surface.back, surface.window, gc_, event.x, event.y, event.width,
            event.height, event.x, event.y);
}

void TX11Backend::OnButton(TX11Surface& surface, const XButtonEvent& event) {
  TMouseButton button;
  if (!ButtonFromX(event.button, button)) return;
  last_user_time_ = event.time;
  if (!sink_) return;
  TMouseAction action = event.type == ButtonPress ? TMouseAction::kPress : TMouseAction::kRelease;
  // A press of any button activates the window it lands on. A window manager focuses the
  // window first and says so before the press, but some do it only for the left button;
  // where it did not (or there is none), the press asks here, in the same order.
  if (action == TMouseAction::kPress && !grabbing_ && surface.kind != TSurfaceKind::kMenu &&
      focused_ != surface.window) {
    if (!wm_running_) XRaiseWindow(display_, surface.window);
    Activate(surface);
    focused_ = last_focused_ = surface.window;
    sink_->FocusIn(surface.id);
  }
  sink_->MouseInput(surface.id, action, button, {event.x_root, event.y_root});
}

void TX11Backend::OnKey(TX11Surface& surface, const XKeyEvent& event) {
  last_user_time_ = event.time;
  KeySym sym = XLookupKeysym(const_cast<XKeyEvent*>(&event), 0);
  TKey key = KeyFor(sym);
  if (key == TKey::kTab && (event.state & ShiftMask)) key = TKey::kBackTab;
  if (sink_) sink_->KeyInput(surface.id, key);
}

namespace {

// Focus that merely follows the pointer, moves inside our window or comes with a grab is
// not the window system giving the window the focus or taking it away.
bool RealFocusChange(const XFocusChangeEvent& event) {
  if (event.mode != NotifyNormal && event.mode != NotifyWhileGrabbed) return false;
  return event.detail != NotifyPointer && event.detail != NotifyInferior;
}

}  // namespace

// The focus we asked for is the core's doing, not news: only other focus changes are
// reported, the window manager's and the user's.
void TX11Backend::OnFocusIn(TX11Surface& surface, const XFocusChangeEvent& event) {
  if (!RealFocusChange(event)) return;
  focused_ = last_focused_ = surface.window;
  if (!focus_requests_.Granted(surface.window) && sink_) sink_->FocusIn(surface.id);
}

void TX11Backend::OnFocusOut(TX11Surface& surface, const XFocusChangeEvent& event) {
  if (RealFocusChange(event) && focused_ == surface.window) focused_ = 0;
}

void TX11Backend::OnClientMessage(TX11Surface& surface, const XClientMessageEvent& event) {
  if (event.message_type != atoms_.wm_protocols || event.format != 32) return;
  if (Atom(event.data.l[0]) == atoms_.wm_delete_window && sink_) sink_->CloseRequest(surface.id);
}

// An unmap that we did not ask for is the window manager iconifying the window.
void TX11Backend::OnMapChange(TX11Surface& surface, const XEvent& event) {
  if (event.xany.serial < surface.visibility_serial) return;
  if (event.type == UnmapNotify) {
    surface.mapped = false;
    if (surface.shown && surface.kind != TSurfaceKind::kMenu && !surface.iconic) {
      surface.iconic = true;
      if (sink_) sink_->Iconified(surface.id, true);
    }
    return;
  }
  if (!surface.shown) return;
  surface.mapped = true;
  if (wm_running_ && surface.kind != TSurfaceKind::kMenu) AskLayer(surface);
  if (surface.iconic) {
    surface.iconic = false;
    if (sink_) sink_->Iconified(surface.id, false);
  }
  if (surface.focus_wanted) Activate(surface);
  // A window manager may have put it elsewhere than asked (kept it on the screen).
  NotePlaceChange(surface);
}

// Inside a frame a window only moves relative to the frame; the window manager tells of
// moves on the screen with a synthetic notification.
void TX11Backend::OnConfigure(TX11Surface& surface, const XConfigureEvent& event) {
  RefocusIfTakenIn(surface, event);
  if (!event.send_event && surface.parent != root_) return;
  NotePlaceChange(surface);
}

// A window manager clears the extents of a window it lets go; only a shown window's frame
// tells what the next dialog's will be.
void TX11Backend::OnProperty(TX11Surface& surface, const XPropertyEvent& event) {
  if (event.atom != atoms_.net_frame_extents || !surface.shown) return;
  if (std::optional<TRect> frame = ReadFrameExtents(surface.window)) {
    surface.frame = frame;
    if (surface.kind == TSurfaceKind::kDialog) frame_ = frame;
    NotePlaceChange(surface);
  }
}

}  // namespace forms
