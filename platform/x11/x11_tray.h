// The notification-area icons of the X11 backend: a client of the freedesktop system tray
// protocol. Each icon is an XEmbed client window docked into whichever tray host owns the
// screen's manager selection; icons outlive their host and dock again when a new one comes.
// The tooltip is a window of our own, since the protocol has none.
#pragma once

// The form library's headers come before Xlib's, whose macros (FocusIn, None) would
// rewrite their names.
#include "platform/core/backend.h"
#include "platform/graphics/pixels.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace forms {

struct TX11TrayIcon;
struct TX11TrayTip;

class TX11Tray {
 public:
  using TMouseHandler = std::function<void(uint32_t key, TMouseAction, TMouseButton)>;

  TX11Tray(Display* display, int screen, TMouseHandler on_mouse);
  ~TX11Tray();
  TX11Tray(const TX11Tray&) = delete;
  TX11Tray& operator=(const TX11Tray&) = delete;

  // True when the event was the tray's (the backend passes every event here first).
  bool HandleEvent(const XEvent& event);
  // Adds the icon on its first set, updates it after; a set that changes nothing costs nothing.
  void Set(uint32_t key, const TPixels& icon, const std::string& tip);
  void Remove(uint32_t key);
  // Milliseconds until Tick() is due (the tooltip's hover delay), or -1 for none.
  int NextTimeoutMs(int64_t now_ms) const;
  void Tick(int64_t now_ms);

 private:
  using TIconMap = std::map<uint32_t, std::unique_ptr<TX11TrayIcon>>;

  bool IsManagerMessage(const XEvent& event) const;
  void TrackHost();
  void ReadHostVisual();
  void ForgetHost();
  void DockAll();
  void Dock(TX11TrayIcon& icon);
  void SendDockRequest(Window icon_window);
  void EnsureWindow(TX11TrayIcon& icon);
  void CreateIconWindow(TX11TrayIcon& icon);
  TIconMap::iterator FindByWindow(Window window);

  void OnIconEvent(uint32_t key, TX11TrayIcon& icon, const XEvent& event);
  void OnReparent(uint32_t key, TX11TrayIcon& icon, const XReparentEvent& event);
  void OnXEmbed(TX11TrayIcon& icon, const XClientMessageEvent& event);
  void OnButton(uint32_t key, const XButtonEvent& event, TMouseAction action);
  void OnPointerOver(uint32_t key, int root_x, int root_y, int icon_y);

  void EndHover(uint32_t key);
  void RestartHover();
  void ShowTip();
  void HideTip();
  void RefreshTip(uint32_t key);

  Display* display_;
  int screen_;
  Window root_;
  TMouseHandler on_mouse_;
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
  std::unique_ptr<TX11TrayTip> tip_;

  // Hover: the rest starts at the first Tick after the pointer last moved, because events
  // carry no time on our clock.
  bool hovering_ = false;
  uint32_t hover_key_ = 0;
  int pointer_x_ = 0;
  int pointer_y_ = 0;
  int icon_top_ = 0;  // of the hovered icon, on the screen
  bool rest_pending_ = false;
  bool rest_armed_ = false;
  int64_t rest_start_ms_ = 0;
};

}  // namespace forms
