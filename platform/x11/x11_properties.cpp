/*
 * Wraps Xlib's property and client message calls so that callers deal in vectors and arrays. The
 * setters replace the whole property, and the 32-bit readers share Get32, which copies the items
 * out and frees Xlib's buffer. A reader's empty or zero result does not tell a missing property
 * from one of the wrong type or one without items.
 */
#include "platform/x11/x11_properties.h"

#include <X11/Xatom.h>

namespace forms {

void SetAtomsProperty(Display* display, Window window, Atom property,
                      const std::vector<Atom>& atoms) {
  XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
}

void SetCardinalsProperty(Display* display, Window window, Atom property,
                          const std::vector<long>& values) {
  SetLongsProperty(display, window, property, XA_CARDINAL, values);
}

// An empty vector still writes the property, with no items in it; it does not delete it.
void SetLongsProperty(Display* display, Window window, Atom property, Atom type,
                      const std::vector<long>& values) {
  XChangeProperty(display, window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

// Format 8 sends single bytes, and the length leaves out the terminating null.
void SetUtf8Property(Display* display, Window window, Atom property, Atom utf8,
                     const std::string& text) {
  XChangeProperty(display, window, property, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

namespace {

// The 32-bit items of a property of the given type, at most `max_items` of them.
std::vector<long> Get32(Display* display, Window window, Atom property, Atom type, long max_items) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Success alone is not enough: the call also succeeds for a missing property, with type None,
  // and for one of another type, whose items it does not return. The limit counts 32-bit units, so
  // it equals the number of items.
  if (XGetWindowProperty(display, window, property, 0, max_items, False, type, &actual_type,
                         &format, &count, &remaining, &data) == Success &&
      actual_type == type && format == 32) {
    const long* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  // Xlib may allocate the buffer even when the type does not match, so it is freed outside the
  // check.
  if (data) XFree(data);
  return values;
}

}  // namespace

// Items after the first 64 are silently left out, as in GetAtomsProperty.
std::vector<long> GetCardinalsProperty(Display* display, Window window, Atom property) {
  return Get32(display, window, property, XA_CARDINAL, 64);
}

std::vector<Atom> GetAtomsProperty(Display* display, Window window, Atom property) {
  std::vector<long> values = Get32(display, window, property, XA_ATOM, 64);
  return {values.begin(), values.end()};
}

Window GetWindowProperty(Display* display, Window window, Atom property) {
  std::vector<long> values = Get32(display, window, property, XA_WINDOW, 1);
  return values.empty() ? 0 : static_cast<Window>(values[0]);
}

// Looks at this client's own mask, not at what others selected. StructureNotifyMask alone gives
// false; together with PropertyChangeMask it gives true.
bool ListenedToAlready(Display* display, Window window) {
  XWindowAttributes attrs{};
  return XGetWindowAttributes(display, window, &attrs) &&
         (attrs.your_event_mask & ~StructureNotifyMask) != 0;
}

void SendClientMessage(Display* display, Window destination, long event_mask, Window window,
                       Atom type, const std::array<long, 5>& data) {
  // Zeroed first, so that no field left unset carries stray stack contents to the receiver.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(display, destination, False, event_mask, &event);
}

// The window manager holds SubstructureRedirectMask on the root, so this pair of masks reaches it,
// along with clients that selected SubstructureNotifyMask there.
void SendToRoot(Display* display, Window root, Window window, Atom type,
                const std::array<long, 5>& data) {
  SendClientMessage(display, root, SubstructureNotifyMask | SubstructureRedirectMask, window, type,
                    data);
}

}  // namespace forms
