#include "platform/x11/x11_trays.h"

namespace forms {

TX11Trays::TX11Trays(Display* display, int screen, const std::string& bus_address, std::string id,
                     TX11Tray::TMouseHandler on_mouse, TX11Tray::TLeaveHandler on_leave,
                     bool sni_first)
    : on_mouse_(std::move(on_mouse)), sni_first_(sni_first) {
  xembed_ = std::make_unique<TX11Tray>(display, screen, on_mouse_, std::move(on_leave));
  xembed_->SetActive(false);
  // The bus answers later: until then only an XEmbed host already there decides.
  sni_ = std::make_unique<TX11StatusItem>(
      bus_address, std::move(id),
      [this](uint32_t key, TMouseButton button, TPoint at) {
        on_mouse_(key, TMouseAction::kPress, button, at, TRect{});
        on_mouse_(key, TMouseAction::kRelease, button, at, TRect{});
      },
      [this] { Choose(); });
  Choose();
}

void TX11Trays::Choose() {
  if (!xembed_ || !sni_) return;  // still being made
  TTrayProtocol next =
      ChooseTrayProtocol(protocol_, xembed_->HostPresent(), sni_->Offer(), sni_first_);
  if (next == protocol_) return;
  protocol_ = next;
  // Out of one before into the other: never two icons.
  if (next != TTrayProtocol::kXEmbed) xembed_->SetActive(false);
  if (next != TTrayProtocol::kSni) sni_->SetActive(false);
  if (next == TTrayProtocol::kXEmbed) xembed_->SetActive(true);
  if (next == TTrayProtocol::kSni) sni_->SetActive(true);
}

bool TX11Trays::HandleEvent(const XEvent& event) {
  bool host = xembed_->HostPresent();
  bool handled = xembed_->HandleEvent(event);
  if (handled && host != xembed_->HostPresent()) Choose();
  return handled;
}

void TX11Trays::Set(uint32_t key, const TPixels& icon) {
  xembed_->Set(key, icon);
  sni_->Set(key, icon);
}

void TX11Trays::SetTip(uint32_t key, const std::string& tip) {
  sni_->SetTip(key, tip);
}

void TX11Trays::Remove(uint32_t key) {
  xembed_->Remove(key);
  sni_->Remove(key);
}

void TX11Trays::SetTitle(const std::string& title) {
  sni_->SetTitle(title);
}

TPosixSystem::TWaitFd TX11Trays::BusWait() const {
  return {sni_->Fd(), sni_->Events(), 0};
}

int TX11Trays::BusTimeoutMs() const {
  return sni_->TimeoutMs();
}

void TX11Trays::ProcessBus() {
  sni_->Process();
}

}  // namespace forms
