// A tray host for the tests: a panel of one slot of a chosen size and colour at the bottom
// right, below every other window, offering its icons no visual or (--argb) a 32-bit one, which
// embeds the first icon that asks and resizes it to the slot. Prints "docked 0x..." (the icon's
// window) once the icon is in the slot. It can then play a hostile peer:
//   --configure N WxH   sends N synthetic ConfigureNotify events of that size to the icon
//   --resize N          resizes the slot N times, between its size and one pixel larger
//   --vanish            destroys the slot and the panel right after docking, and stays on
// and prints "done" when it has. It runs until it is ended.
#include "manager_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TOptions {
  int width = 32;
  int height = 32;
  unsigned long background = 0x3060a0;
  int configure_count = 0;
  int configure_width = 0;
  int configure_height = 0;
  int resize_count = 0;
  bool vanish = false;
  bool argb = false;
};

bool ParseSize(const char* text, int& width, int& height) {
  return std::sscanf(text, "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

bool Parse(int argc, char** argv, TOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool more = i + 1 < argc;
    if (arg == "--slot" && more) {
      if (!ParseSize(argv[++i], options.width, options.height)) return false;
    } else if (arg == "--background" && more) {
      options.background = std::strtoul(argv[++i], nullptr, 16);
    } else if (arg == "--configure" && i + 2 < argc) {
      options.configure_count = std::atoi(argv[++i]);
      if (!ParseSize(argv[++i], options.configure_width, options.configure_height)) return false;
    } else if (arg == "--resize" && more) {
      options.resize_count = std::atoi(argv[++i]);
    } else if (arg == "--argb") {
      options.argb = true;
    } else if (arg == "--vanish") {
      options.vanish = true;
    } else {
      return false;
    }
  }
  return true;
}

// The screen's pixel for an RRGGBB colour (the default visual is TrueColor on Xvfb).
unsigned long PixelOf(Display* display, unsigned long rgb) {
  XColor colour{};
  colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 0x101);
  colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 0x101);
  colour.blue = static_cast<unsigned short>((rgb & 0xff) * 0x101);
  XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
  return colour.pixel;
}

void SendXEmbedNotify(Display* display, Window icon, Window socket) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = icon;
  event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 0;  // XEMBED_EMBEDDED_NOTIFY
  event.xclient.data.l[3] = long(socket);
  event.xclient.data.l[4] = 0;
  XSendEvent(display, icon, False, NoEventMask, &event);
}

void SendConfigures(Display* display, Window icon, const TOptions& options) {
  for (int i = 0; i < options.configure_count; ++i) {
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = icon;
    event.xconfigure.window = icon;
    event.xconfigure.width = options.configure_width;
    event.xconfigure.height = options.configure_height;
    XSendEvent(display, icon, False, StructureNotifyMask, &event);
    if (i % 64 == 63) XSync(display, False);
  }
}

void Resize(Display* display, Window socket, Window icon, const TOptions& options) {
  for (int i = 0; i < options.resize_count; ++i) {
    int grow = i % 2 == 0 ? 1 : 0;
    XResizeWindow(display, socket, options.width + grow, options.height + grow);
    XResizeWindow(display, icon, options.width + grow, options.height + grow);
    if (i % 16 == 15) XSync(display, False);
  }
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--slot WxH] [--background RRGGBB] [--configure N WxH] "
                 "[--resize N] [--vanish] [--argb]\n",
                 argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  unsigned long background = PixelOf(display, options.background);

  // Room round the slot, as real panels have, so the tests can see the panel's colour there.
  const int margin = 4;
  const int panel_width = options.width + 2 * margin, panel_height = options.height + 2 * margin;
  Window panel =
      XCreateSimpleWindow(display, root, std::max(DisplayWidth(display, screen) - panel_width, 0),
                          std::max(DisplayHeight(display, screen) - panel_height, 0), panel_width,
                          panel_height, 0, 0, background);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  XChangeWindowAttributes(display, panel, CWOverrideRedirect, &attributes);
  XStoreName(display, panel, "fake tray host");
  Window socket = XCreateSimpleWindow(display, panel, margin, margin, options.width, options.height,
                                      0, 0, background);
  XMapWindow(display, socket);
  XMapWindow(display, panel);
  XLowerWindow(display, panel);  // a slot larger than the screen leaves the clock in sight

  std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  Atom selection = XInternAtom(display, name.c_str(), False);
  Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  XVisualInfo argb{};
  if (options.argb) {
    if (!XMatchVisualInfo(display, screen, 32, TrueColor, &argb)) {
      std::fprintf(stderr, "the server has no 32-bit visual\n");
      return 2;
    }
    unsigned long id = argb.visualid;
    XChangeProperty(display, panel, XInternAtom(display, "_NET_SYSTEM_TRAY_VISUAL", False),
                    XA_VISUALID, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&id), 1);
  }
  OwnManagerSelection(display, selection, panel);
  XFlush(display);

  Window icon = 0;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      bool dock = event.type == ClientMessage && event.xclient.message_type == opcode &&
                  event.xclient.data.l[1] == 0;
      if (!dock || icon) continue;
      icon = Window(event.xclient.data.l[2]);
      XSelectInput(display, icon, StructureNotifyMask);
      XAddToSaveSet(display, icon);
      XReparentWindow(display, icon, socket, 0, 0);
      XResizeWindow(display, icon, options.width, options.height);
      XMapWindow(display, icon);
      SendXEmbedNotify(display, icon, socket);
      XSync(display, False);
      std::printf("docked 0x%lx\n", icon);
      std::fflush(stdout);
      if (options.vanish) {
        XDestroyWindow(display, panel);
        XSync(display, False);
      }
      SendConfigures(display, icon, options);
      Resize(display, socket, icon, options);
      XSync(display, False);
      if (options.vanish || options.configure_count || options.resize_count) {
        std::puts("done");
        std::fflush(stdout);
      }
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 1000);
  }
}
