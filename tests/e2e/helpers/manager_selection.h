// Taking a manager selection (a tray's, a window manager's) as the test peers do: own it,
// then tell every client on the root, as the freedesktop manager convention asks.
#pragma once

#include <X11/Xlib.h>

inline void OwnManagerSelection(Display* display, Atom selection, Window owner) {
  XSetSelectionOwner(display, selection, owner, CurrentTime);
  Window root = DefaultRootWindow(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = root;
  event.xclient.message_type = XInternAtom(display, "MANAGER", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = long(selection);
  event.xclient.data.l[2] = long(owner);
  XSendEvent(display, root, False, StructureNotifyMask, &event);
}
