// The X11 backend's notification area: the icons shown through one tray protocol at a time,
// the XEmbed system tray (x11_tray.*) or the StatusNotifierItem of the session bus
// (x11_sni.*), as the desktop offers them (x11_tray_choice.h), moved from one to the other as
// their hosts come and go.
//
// The bus, and the library that speaks it, cost only where they can be of use: the library
// is loaded and the bus connected once a session bus may be there and the rule could choose
// the item, so not while an XEmbed host owns the selection on a desktop that prefers it.
// Once connected, the item stays connected.
#pragma once

// The form library's headers come before Xlib's, whose macros would rewrite their names.
#include "platform/posix/posix_system.h"
#include "platform/x11/x11_bus_library.h"
#include "platform/x11/x11_sni.h"
#include "platform/x11/x11_tray.h"
#include "platform/x11/x11_tray_choice.h"

#include <map>
#include <memory>
#include <string>

namespace forms {

class TX11Trays {
 public:
  // What the pointer or a host does on an icon; the SNI host's clicks come as a press and a
  // release at its point. `bus_address` "" for the user's session bus; `bus_library` the
  // file sd-bus is loaded from.
  TX11Trays(Display* display, int screen, const std::string& bus_address, std::string id,
            TX11Tray::TMouseHandler on_mouse, TX11Tray::TLeaveHandler on_leave, bool sni_first,
            const char* bus_library = TBusLibrary::kFile);

  bool HandleEvent(const XEvent& event);
  // The XEmbed tray, which copies the pixels, is given a picture only while it shows the
  // icons (and the latest of each as it starts to); the item keeps the shared one.
  void Set(uint32_t key, const TSharedPixels& icon);
  void SetTip(uint32_t key, const std::string& tip);
  void Remove(uint32_t key);
  void SetTitle(const std::string& title);

  // The bus in the wait: what to poll, and the ms until it needs a look regardless (-1: none).
  TPosixSystem::TWaitFd BusWait() const;
  int BusTimeoutMs() const;
  void ProcessBus();

  TTrayProtocol Protocol() const { return protocol_; }
  // Whether the bus library was loaded (the item is made on it at once).
  bool BusLoaded() const { return library_ != nullptr; }

 private:
  void Choose();
  void ConnectIfUseful();

  TX11Tray::TMouseHandler on_mouse_;
  std::unique_ptr<TX11Tray> xembed_;
  std::string bus_address_;
  std::string id_;
  const char* bus_library_;
  bool bus_unusable_ = false;  // the library or one of its calls is missing: told once
  bool connecting_ = false;
  std::unique_ptr<TBusLibrary> library_;
  std::unique_ptr<TX11StatusItem> sni_;  // null until connected
  // What a protocol is given as it starts to show the icons, or the item when it is made:
  // the title, each icon's latest picture and its tip.
  struct TKept {
    TSharedPixels picture;
    std::string tip;
  };
  std::string title_;
  std::map<uint32_t, TKept> icons_;
  bool sni_first_;
  TTrayProtocol protocol_ = TTrayProtocol::kNone;
};

}  // namespace forms
