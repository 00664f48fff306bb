// A tray host that dies in the middle of the docking handshake: it takes the screen's tray
// selection, announces itself, and exits at the first dock request without embedding the
// icon. Prints "dock request" when one came; exits 1 when none came within five seconds.
#include "manager_selection.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <string>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  Window host = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  Atom selection = XInternAtom(display, name.c_str(), False);
  Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  OwnManagerSelection(display, selection, host);
  XFlush(display);
  for (int waited = 0; waited < 5000; waited += 50) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.message_type == opcode) {
        std::puts("dock request");
        return 0;  // gone, holding the icon's request and nothing else
      }
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 50);
  }
  return 1;
}
