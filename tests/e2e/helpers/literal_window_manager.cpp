// A window manager that does what it is asked and nothing more: it maps, moves and stacks
// windows as they request, without frames, focuses a window only when asked
// (_NET_ACTIVE_WINDOW), and grants each such request in turn. With "refuse-above" it ignores
// every _NET_WM_STATE request; otherwise it carries out the above and below ones. Runs until
// it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Both are set once at the start of main and read by the helpers below, so no helper may run
// before the display is open.
Display* display;
Window root;

Atom AtomNamed(const char* name) {
  return XInternAtom(display, name, False);
}

// Returns an empty list when the property is missing or is not a 32-bit ATOM list. At most 64
// entries are read, as the length is counted in 32-bit units.
std::vector<Atom> States(Window window, Atom property) {
  std::vector<Atom> states;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                         &remaining, &data) == Success &&
      type == XA_ATOM && format == 32) {
    // Xlib hands format 32 data over as longs, even where a long has 64 bits, so the items cannot
    // be read as 32-bit integers.
    const long* items = reinterpret_cast<const long*>(data);
    states.assign(items, items + count);
  }
  // Kept outside the check above, since Xlib may allocate a buffer even when the type does not
  // match.
  if (data) XFree(data);
  return states;
}

// An empty list leaves the property in place with no items rather than deleting it.
void SetStates(Window window, Atom property, const std::vector<Atom>& states) {
  std::vector<long> items(states.begin(), states.end());
  XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
}

// _NET_WM_STATE: 0 remove, 1 add, 2 toggle, for one or two states.
void ChangeState(Window window, const XClientMessageEvent& message, Atom property) {
  // With A set, a toggle (2) naming A and B removes A and adds B: each is judged on its own
  // against the list as it stands.
  std::vector<Atom> states = States(window, property);
  for (int i = 1; i <= 2; ++i) {
    Atom state = Atom(message.data.l[i]);
    // A request for one state leaves the second slot zero, which is None.
    if (state == None) continue;
    bool has = std::find(states.begin(), states.end(), state) != states.end();
    bool want = message.data.l[0] == 1 || (message.data.l[0] == 2 && !has);
    if (want && !has) states.push_back(state);
    if (!want) std::erase(states, state);
  }
  SetStates(window, property, states);
}

// A window may go before its request is answered.
int IgnoreErrors(Display*, XErrorEvent*) {
  // Returning at all is what matters: Xlib's default handler would end the process on the first
  // such error.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool refuse_above = argc > 1 && std::strcmp(argv[1], "refuse-above") == 0;
  display = XOpenDisplay(nullptr);
  if (!display) return 2;
  root = DefaultRootWindow(display);
  XSetErrorHandler(IgnoreErrors);
  // Redirection turns other clients' map and configure requests on the root's children into
  // events, so nothing they ask for happens until the loop below does it.
  XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  const Atom net_supporting = AtomNamed("_NET_SUPPORTING_WM_CHECK");
  const Atom net_active = AtomNamed("_NET_ACTIVE_WINDOW");
  const Atom net_state = AtomNamed("_NET_WM_STATE");
  const Atom net_frame_request = AtomNamed("_NET_REQUEST_FRAME_EXTENTS");
  const Atom net_frame = AtomNamed("_NET_FRAME_EXTENTS");
  // Never mapped; it exists so that its id can stand on itself and on the root, which is how
  // clients recognise a running window manager. The root is written last, so whoever finds the id
  // there finds the window already marked.
  Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
  XChangeProperty(display, check, net_supporting, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&check), 1);
  XChangeProperty(display, root, net_supporting, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&check), 1);
  XFlush(display);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case MapRequest:
        XMapWindow(display, event.xmaprequest.window);
        break;
      case ConfigureRequest: {
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        // All fields are filled in the order of XWindowChanges, but the request's value_mask lets
        // only those the client set take effect.
        XWindowChanges changes{
            request.x,     request.y,     request.width, request.height, request.border_width,
            request.above, request.detail};
        XConfigureWindow(display, request.window, unsigned(request.value_mask), &changes);
        break;
      }
      case ClientMessage: {
        const XClientMessageEvent& message = event.xclient;
        if (message.message_type == net_active) {
          XRaiseWindow(display, message.window);
          // The server refuses focus to a window that is not viewable; IgnoreErrors absorbs that
          // error.
          XSetInputFocus(display, message.window, RevertToPointerRoot, CurrentTime);
          XChangeProperty(display, root, net_active, XA_WINDOW, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&message.window), 1);
        } else if (message.message_type == net_state && !refuse_above) {
          // Records whichever states the message names in the window's property; the stacking
          // order is not touched here.
          ChangeState(message.window, message, net_state);
        } else if (message.message_type == net_frame_request) {
          // No frames are drawn, so all four sides are zero.
          long none[4] = {0, 0, 0, 0};
          XChangeProperty(display, message.window, net_frame, XA_CARDINAL, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(none), 4);
        }
        break;
      }
      default:
        break;
    }
    XFlush(display);
  }
}
