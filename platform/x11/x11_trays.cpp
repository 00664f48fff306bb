#include "platform/x11/x11_trays.h"

#include <errno.h>

#include <cstdio>

namespace forms {

TX11Trays::TX11Trays(Display* display, int screen, const std::string& bus_address, std::string id,
                     TX11Tray::TMouseHandler on_mouse, TX11Tray::TLeaveHandler on_leave,
                     bool sni_first, const char* bus_library)
    : on_mouse_(std::move(on_mouse)),
      bus_address_(bus_address),
      id_(std::move(id)),
      bus_library_(bus_library),
      sni_first_(sni_first) {
  xembed_ = std::make_unique<TX11Tray>(display, screen, on_mouse_, std::move(on_leave));
  xembed_->SetActive(false);
  // The bus answers later: until then only an XEmbed host already there decides.
  Choose();
}

// While an XEmbed host is there the rule gives it the icons whatever the bus offers, unless
// the desktop prefers the item; without a bus there is nothing to connect to. Both are asked
// again at each change of XEmbed host.
void TX11Trays::ConnectIfUseful() {
  if (sni_ || connecting_ || bus_unusable_) return;
  if (xembed_->HostPresent() && !sni_first_) return;
  if (!SessionBusMayExist(bus_address_)) return;
  if (!library_) {
    std::string why;
    library_ = TBusLibrary::Load(bus_library_, why);
    if (!library_) {
      bus_unusable_ = true;
      std::fprintf(stderr, "%s: the tray icon can go into an XEmbed system tray only (%s)\n",
                   program_invocation_short_name, why.c_str());
      return;
    }
  }
  connecting_ = true;
  sni_ = std::make_unique<TX11StatusItem>(
      *library_, bus_address_, id_,
      [this](uint32_t key, TMouseButton button, TPoint at) {
        on_mouse_(key, TMouseAction::kPress, button, at, TRect{});
        on_mouse_(key, TMouseAction::kRelease, button, at, TRect{});
      },
      [this] { Choose(); });
  connecting_ = false;
  sni_->SetTitle(title_);
  for (const auto& [key, kept] : icons_) {
    sni_->Set(key, kept.picture);
    sni_->SetTip(key, kept.tip);
  }
}

void TX11Trays::Choose() {
  if (!xembed_ || connecting_) return;  // still being made
  ConnectIfUseful();
  TSniOffer offer = sni_ ? sni_->Offer() : TSniOffer::kNone;
  TTrayProtocol next = ChooseTrayProtocol(protocol_, xembed_->HostPresent(), offer, sni_first_);
  if (next == protocol_) return;
  protocol_ = next;
  // Out of one before into the other: never two icons.
  if (next != TTrayProtocol::kXEmbed) xembed_->SetActive(false);
  if (next != TTrayProtocol::kSni && sni_) sni_->SetActive(false);
  if (next == TTrayProtocol::kXEmbed) {
    for (const auto& [key, kept] : icons_) xembed_->Set(key, kept.picture);
    xembed_->SetActive(true);
  }
  if (next == TTrayProtocol::kSni) sni_->SetActive(true);
}

bool TX11Trays::HandleEvent(const XEvent& event) {
  bool host = xembed_->HostPresent();
  bool handled = xembed_->HandleEvent(event);
  if (handled && host != xembed_->HostPresent()) Choose();
  return handled;
}

void TX11Trays::Set(uint32_t key, const TSharedPixels& icon) {
  auto [kept, added] = icons_.try_emplace(key);
  kept->second.picture = icon;
  if (added || xembed_->Active()) xembed_->Set(key, icon);
  if (sni_) sni_->Set(key, icon);
}

void TX11Trays::SetTip(uint32_t key, const std::string& tip) {
  auto found = icons_.find(key);
  if (found != icons_.end()) found->second.tip = tip;
  if (sni_) sni_->SetTip(key, tip);
}

void TX11Trays::Remove(uint32_t key) {
  xembed_->Remove(key);
  icons_.erase(key);
  if (sni_) sni_->Remove(key);
}

void TX11Trays::SetTitle(const std::string& title) {
  title_ = title;
  if (sni_) sni_->SetTitle(title);
}

TPosixSystem::TWaitFd TX11Trays::BusWait() const {
  return {sni_ ? sni_->Fd() : -1, sni_ ? sni_->Events() : short(0), 0};
}

int TX11Trays::BusTimeoutMs() const {
  return sni_ ? sni_->TimeoutMs() : -1;
}

void TX11Trays::ProcessBus() {
  if (sni_) sni_->Process();
}

}  // namespace forms
