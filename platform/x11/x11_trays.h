// The X11 backend's notification area: the icons shown through one tray protocol at a time,
// the XEmbed system tray (x11_tray.*) or the StatusNotifierItem of the session bus
// (x11_sni.*), as the desktop offers them (x11_tray_choice.h), moved from one to the other as
// their hosts come and go.
#pragma once

// The form library's headers come before Xlib's, whose macros would rewrite their names.
#include "platform/posix/posix_system.h"
#include "platform/x11/x11_sni.h"
#include "platform/x11/x11_tray.h"
#include "platform/x11/x11_tray_choice.h"

#include <memory>
#include <string>

namespace forms {

class TX11Trays {
 public:
  // What the pointer or a host does on an icon; the SNI host's clicks come as a press and a
  // release at its point.
  TX11Trays(Display* display, int screen, const std::string& bus_address, std::string id,
            TX11Tray::TMouseHandler on_mouse, TX11Tray::TLeaveHandler on_leave, bool sni_first);

  bool HandleEvent(const XEvent& event);
  void Set(uint32_t key, const TPixels& icon);
  void SetTip(uint32_t key, const std::string& tip);
  void Remove(uint32_t key);
  void SetTitle(const std::string& title);

  // The bus in the wait: what to poll, and the ms until it needs a look regardless (-1: none).
  TPosixSystem::TWaitFd BusWait() const;
  int BusTimeoutMs() const;
  void ProcessBus();

  TTrayProtocol Protocol() const { return protocol_; }

 private:
  void Choose();

  TX11Tray::TMouseHandler on_mouse_;
  std::unique_ptr<TX11Tray> xembed_;
  std::unique_ptr<TX11StatusItem> sni_;
  bool sni_first_;
  TTrayProtocol protocol_ = TTrayProtocol::kNone;
};

}  // namespace forms
