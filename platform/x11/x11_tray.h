// The notification-area icons of the X11 backend: a client of the freedesktop system tray
// protocol. Each icon is an XEmbed client window docked into whichever tray host owns the
// screen's manager selection; icons outlive their host and dock again when a new one comes.
// Here are only the protocol and the drawing of each icon's picture in its slot: what the
// pointer does there goes to the core, which keeps the tooltip.
#pragma once

// The form library's headers come before Xlib's, whose macros (FocusIn, None) would
// rewrite their names.
#include "platform/core/backend.h"
#include "platform/core/geometry.h"
#include "platform/core/input.h"
#include "platform/core/pixels.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace forms {

struct TX11TrayIcon;

class TX11Tray {
 public:
  // Pointer input on an icon, with the pointer and the icon's slot on the screen.
  using TMouseHandler =
      std::function<void(uint32_t key, TMouseAction, TMouseButton, TPoint, const TRect&)>;
  // The pointer left the icon, or the icon left the screen.
  using TLeaveHandler = std::function<void(uint32_t key)>;

  TX11Tray(Display* display, int screen, TMouseHandler on_mouse, TLeaveHandler on_leave);
  ~TX11Tray();
  TX11Tray(const TX11Tray&) = delete;
  TX11Tray& operator=(const TX11Tray&) = delete;

  // True when the event was the tray's (the backend passes every event here first).
  bool HandleEvent(const XEvent& event);
  // Adds the icon on its first set, updates it after; a set that changes nothing costs nothing.
  void Set(uint32_t key, const TSharedPixels& icon);
  void Remove(uint32_t key);
  // The icon's picture as last set; null for no such icon.
  const TPixels* Picture(uint32_t key) const;
  // Docks the icons in the host, or takes them out and keeps them (another protocol shows
  // them). Active from the start.
  void SetActive(bool active);
  bool Active() const { return active_; }
  // A tray host owns the screen's selection.
  bool HostPresent() const { return host_ != 0; }

 private:
  using TIconMap = std::map<uint32_t, std::unique_ptr<TX11TrayIcon>>;

  bool IsManagerMessage(const XEvent& event) const;
  void TrackHost();
  void ReadHostVisual();
  void ForgetHost();
  void DockAll();
  void Dock(TX11TrayIcon& icon);
  void EnsureWindow(TX11TrayIcon& icon);
  void CreateIconWindow(TX11TrayIcon& icon);
  TIconMap::iterator FindByWindow(Window window);

  void OnIconEvent(uint32_t key, TX11TrayIcon& icon, const XEvent& event);
  void OnExpose(TX11TrayIcon& icon);
  void OnConfigure(TX11TrayIcon& icon, const XConfigureEvent& event);
  void OnReparent(uint32_t key, TX11TrayIcon& icon, const XReparentEvent& event);
  void OnXEmbed(TX11TrayIcon& icon, const XClientMessageEvent& event);
  void OnButton(uint32_t key, const XButtonEvent& event);
  void OnPointer(uint32_t key, const TX11TrayIcon& icon, int root_x, int root_y, int x, int y);

  Display* display_;
  int screen_;
  Window root_;
  TMouseHandler on_mouse_;
  TLeaveHandler on_leave_;
  Atom selection_atom_;
  Atom opcode_atom_;
  Atom visual_atom_;
  Atom manager_atom_;
  Atom xembed_atom_;
  Atom xembed_info_atom_;

  // The tray host we know of (0: none runs) and the visual it offers its icons (null: none).
  Window host_ = 0;
  Visual* host_visual_ = nullptr;
  int host_depth_ = 0;

  TIconMap icons_;
  bool active_ = true;
};

}  // namespace forms
