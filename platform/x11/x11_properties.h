// Reading and writing window properties, and the client messages of the EWMH.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <string>
#include <vector>

namespace forms {

void SetAtomsProperty(Display* display, Window window, Atom property,
                      const std::vector<Atom>& atoms);
// 32-bit properties travel as longs in Xlib, whatever the size of a long.
void SetCardinalsProperty(Display* display, Window window, Atom property,
                          const std::vector<long>& values);
// The same values under a type of the protocol's own (the embedding protocol's info is of type
// _XEMBED_INFO; a host's toolkit ignores it under another).
void SetLongsProperty(Display* display, Window window, Atom property, Atom type,
                      const std::vector<long>& values);
void SetUtf8Property(Display* display, Window window, Atom property, Atom utf8,
                     const std::string& text);
// The CARDINAL values of a property; empty when it is missing or of another kind.
std::vector<long> GetCardinalsProperty(Display* display, Window window, Atom property);
// The atoms of an ATOM property; empty when it is missing or of another kind.
std::vector<Atom> GetAtomsProperty(Display* display, Window window, Atom property);
// The window named by a WINDOW property, or 0.
Window GetWindowProperty(Display* display, Window window, Atom property);

// Whether this program listens to the window for more than its end (StructureNotifyMask):
// the root, its own windows. Selecting input replaces the program's mask on a window, so a
// window a peer names (a window manager's, a tray host's) is watched only when this is false.
// False also for a window that is gone.
bool ListenedToAlready(Display* display, Window window);

// A client message about `window`, sent to `destination` for the clients that selected
// `event_mask` there (NoEventMask: its owner alone).
void SendClientMessage(Display* display, Window destination, long event_mask, Window window,
                       Atom type, const std::array<long, 5>& data);
// A client message about `window` to the root window, where the window manager listens.
void SendToRoot(Display* display, Window root, Window window, Atom type,
                const std::array<long, 5>& data);

}  // namespace forms
