// Plays a hostile peer on the display: writes properties onto windows it does not own and
// sends them events, as any client may.
//   hostile_peer set WINDOW NAME TYPE VALUE...   a 32-bit property; WINDOW and each VALUE
//                                                are numbers or "root", TYPE is WINDOW,
//                                                CARDINAL or an atom
//   hostile_peer close WINDOW                    the window manager's close request
//   hostile_peer own SELECTION WINDOW            makes WINDOW the selection's owner and
//                                                announces it as a manager would
//   hostile_peer fake-wm                         a window manager's check window that names
//                                                itself, and nothing more, until killed
// Numbers are in C notation (0x... for hex).
#include "manager_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

unsigned long Number(Display* display, const char* arg) {
  if (std::strcmp(arg, "root") == 0) return DefaultRootWindow(display);
  return std::strtoul(arg, nullptr, 0);
}

void Set(Display* display, Window window, const char* name, const char* type_name, int count,
         char** numbers) {
  Atom type = std::strcmp(type_name, "WINDOW") == 0     ? XA_WINDOW
              : std::strcmp(type_name, "CARDINAL") == 0 ? XA_CARDINAL
                                                        : XInternAtom(display, type_name, False);
  // Format 32 travels as longs on the client side.
  std::vector<long> values;
  for (int i = 0; i < count; ++i) values.push_back(long(Number(display, numbers[i])));
  XChangeProperty(display, window, XInternAtom(display, name, False), type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
}

void Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
}

void Own(Display* display, const char* selection_name, Window window) {
  OwnManagerSelection(display, XInternAtom(display, selection_name, False), window);
}

// Prints the window's id once it is named, so that the caller knows.
int FakeWindowManager(Display* display) {
  Window root = DefaultRootWindow(display);
  Window check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  Atom name = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  for (Window w : {check, root}) {
    XChangeProperty(display, w, name, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
  }
  XSync(display, False);
  std::printf("0x%lx\n", check);
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool set = argc >= 5 && std::strcmp(argv[1], "set") == 0;
  const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
  const bool fake_wm = argc == 2 && std::strcmp(argv[1], "fake-wm") == 0;
  const bool own = argc == 4 && std::strcmp(argv[1], "own") == 0;
  if (!set && !close && !fake_wm && !own) {
    std::fprintf(stderr,
                 "usage: %s set WINDOW NAME TYPE VALUE... | close WINDOW | own SELECTION "
                 "WINDOW | fake-wm\n",
                 argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  if (fake_wm) return FakeWindowManager(display);
  Window window = Number(display, argv[2]);
  if (own) {
    Own(display, argv[2], Number(display, argv[3]));
  } else if (set) {
    Set(display, window, argv[3], argv[4], argc - 5, argv + 5);
  } else {
    Close(display, window);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
