// What a top-level window tells the window manager about itself (ICCCM, Motif, EWMH).
#pragma once

#include "platform/core/geometry.h"
#include "platform/core/pixels.h"
#include "platform/x11/x11_atoms.h"
#include "platform/x11/x11_pictures.h"

#include <X11/Xlib.h>

#include <string>

namespace forms {

// WM_NAME and _NET_WM_NAME.
void SetTitleHints(Display* display, const TX11Atoms& atoms, Window window,
                   const std::string& title);
// WM_CLASS: the program's name as the resource name, `res_class` as the class.
void SetClassHint(Display* display, Window window, const std::string& res_class);
// A window of exactly `size` (min = max), placed where the program puts it: the frame's
// top-left lands on the requested position.
void SetFixedSizeHints(Display* display, Window window, TPoint at, TSize size);
// Border and title bar, or no decorations at all. The user can move it and, when
// `closable`, close it (a key, a taskbar's menu), which reaches the program as a request.
void SetMotifHints(Display* display, const TX11Atoms& atoms, Window window, bool decorated,
                   bool closable = false);
// The icon as _NET_WM_ICON pixels and as WM_HINTS pixmap and mask, for older readers.
void SetIconHints(Display* display, const TX11Atoms& atoms, Window window, const TPixels& icon,
                  const TX11Picture& pixmaps);
// WM_TRANSIENT_FOR `owner` (when not 0) and the window group led by `leader`.
void SetOwnerHints(Display* display, Window window, Window owner, Window leader);
// WM_CLIENT_MACHINE and _NET_WM_PID, so that the window manager can tell whose window it is.
void SetProcessHints(Display* display, const TX11Atoms& atoms, Window window);

}  // namespace forms
