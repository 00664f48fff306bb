/*
 * Writes a window's properties for the window manager, each function its own group. Nothing is
 * kept here between calls; the state lives on the window. Two functions share WM_HINTS:
 * SetOwnerHints writes it afresh while SetIconHints adds to what it reads back, so the owner hints
 * must come first or the icon's pixmap and mask are lost.
 */
#include "platform/x11/x11_window_hints.h"

#include "platform/x11/x11_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace forms {

void SetTitleHints(Display* display, const TX11Atoms& atoms, Window window,
                   const std::string& title) {
  XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  SetUtf8Property(display, window, atoms.net_wm_name, atoms.utf8_string, title);
}

void SetClassHint(Display* display, Window window, const std::string& res_class) {
  // XClassHint takes non-const pointers, hence the writable copy here and the cast below;
  // XSetClassHint only reads the strings.
  std::string name = program_invocation_short_name;
  XClassHint hint{name.data(), const_cast<char*>(res_class.c_str())};
  XSetClassHint(display, window, &hint);
}

void SetFixedSizeHints(Display* display, Window window, TPoint at, TSize size) {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;  // out of memory: the window goes without hints
  hints->flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
  // Obsolete fields, but older window managers still read the position from them.
  hints->x = at.x;
  hints->y = at.y;
  hints->min_width = hints->max_width = size.cx;
  hints->min_height = hints->max_height = size.cy;
  hints->win_gravity = NorthWestGravity;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}

void SetMotifHints(Display* display, const TX11Atoms& atoms, Window window, bool decorated,
                   bool closable) {
  constexpr long kFunctionsFlag = 1 << 0;
  constexpr long kDecorationsFlag = 1 << 1;
  constexpr long kFunctionMove = 1 << 2;
  constexpr long kFunctionClose = 1 << 5;
  constexpr long kDecorationBorder = 1 << 1;
  constexpr long kDecorationTitle = 1 << 3;
  // flags, functions, decorations, input mode, status
  long hints[5] = {kFunctionsFlag | kDecorationsFlag,
                   kFunctionMove | (closable ? kFunctionClose : 0),
                   decorated ? kDecorationBorder | kDecorationTitle : 0, 0, 0};
  // Xlib takes format 32 data as an array of long, even where long has 64 bits. A closable,
  // decorated window sends functions 4 + 32 = 36 and decorations 2 + 8 = 10. An undecorated one
  // sends 0 with the flag still set, which asks for no decorations rather than leaving the choice
  // open.
  XChangeProperty(display, window, atoms.motif_wm_hints, atoms.motif_wm_hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

void SetIconHints(Display* display, const TX11Atoms& atoms, Window window, const TPixels& icon,
                  const TX11Picture& pixmaps) {
  // An empty picture leaves the icon the window already has.
  if (icon.Empty()) return;
  // Null when the window has no WM_HINTS yet; then only _NET_WM_ICON is written.
  if (XWMHints* hints = XGetWMHints(display, window)) {
    hints->flags |= IconPixmapHint;
    hints->icon_pixmap = pixmaps.pixmap;
    if (pixmaps.mask != None) {
      hints->flags |= IconMaskHint;
      hints->icon_mask = pixmaps.mask;
    }
    XSetWMHints(display, window, hints);
    XFree(hints);
  }
  // Width and height go before the pixels: a 16 x 16 icon makes 258 values.
  std::vector<long> values;
  values.reserve(2 + icon.argb.size());
  values.push_back(icon.width);
  values.push_back(icon.height);
  for (uint32_t pixel : icon.argb) values.push_back(long(pixel));
  SetCardinalsProperty(display, window, atoms.net_wm_icon, values);
}

void SetOwnerHints(Display* display, Window window, Window owner, Window leader) {
  // With no owner, a WM_TRANSIENT_FOR set earlier stays.
  if (owner != 0) XSetTransientForHint(display, window, owner);
  XWMHints* hints = XAllocWMHints();
  if (!hints) return;
  hints->flags = InputHint | StateHint | WindowGroupHint;
  hints->input = True;
  hints->initial_state = NormalState;
  hints->window_group = leader;
  XSetWMHints(display, window, hints);
  XFree(hints);
}

void SetProcessHints(Display* display, const TX11Atoms& atoms, Window window) {
  char host[256] = {};
  // The buffer starts zeroed and its last byte is held back, so strlen finds an end even if the
  // name was cut.
  if (gethostname(host, sizeof host - 1) == 0) {
    XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host),
                    static_cast<int>(std::strlen(host)));
  }
  SetCardinalsProperty(display, window, atoms.net_wm_pid, {long(getpid())});
}

}  // namespace forms
