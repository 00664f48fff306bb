/*
 * Keeps the list of tray icons, passes their pictures and tips to the backend, and turns pointer
 * reports into callback messages and a tooltip. Notify finds icons by window and id, while pointer
 * reports name them by the numeric key given at the add. A move goes through RestOn, which starts
 * the hover timer; the timer calls ShowTip, and a press, a leave or the removal of the hovered
 * icon takes the tip down. hover_key_ names the icon under the pointer and tip_key_ the one whose
 * tip is up, with 0 for none.
 */
#include "platform/winapi/notification_area.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/core/application.h"
#include "platform/core/timer.h"
#include "platform/widgets/form.h"
#include "platform/widgets/tip_window.h"

namespace forms {

TNotificationArea& NotificationArea() {
  if (auto* area = dynamic_cast<TNotificationArea*>(Application->TrayInput())) return *area;
  auto area = std::make_unique<TNotificationArea>();
  // Taken before the move, which hands over the pointer but leaves the object in place.
  TNotificationArea& made = *area;
  Application->SetTrayInput(std::move(area));
  return made;
}

TNotificationArea::TNotificationArea() = default;

// Defined here, where TTimer and TTipWindow are complete, as their unique_ptr members need.
TNotificationArea::~TNotificationArea() = default;

TNotificationArea::TIcon* TNotificationArea::Find(HWND hwnd, UINT id) {
  auto it = std::find_if(icons_.begin(), icons_.end(),
                         [&](const TIcon& i) { return i.hwnd == hwnd && i.id == id; });
  return it == icons_.end() ? nullptr : &*it;
}

TNotificationArea::TIcon* TNotificationArea::FindKey(uint32_t key) {
  auto it =
      std::find_if(icons_.begin(), icons_.end(), [&](const TIcon& i) { return i.key == key; });
  return it == icons_.end() ? nullptr : &*it;
}

BOOL TNotificationArea::Notify(DWORD message, const NOTIFYICONDATA& d) {
  if (d.cbSize != sizeof(NOTIFYICONDATA)) return 0;
  TIcon* icon = Find(d.hWnd, d.uID);
  switch (message) {
    case NIM_ADD:
      if (icon) return 0;
      // Keys start at 1, so 0 stays free for no icon; an icon removed and added again gets a new
      // key.
      icons_.push_back({next_key_++, d.hWnd, d.uID, 0, {}});
      Publish(icons_.back(), d, true);
      return 1;
    case NIM_MODIFY:
      if (!icon) return 0;
      Publish(*icon, d, false);
      return 1;
    case NIM_DELETE: {
      if (!icon) return 0;
      uint32_t key = icon->key;
      // Stops the rest and takes the tip down while the icon still exists, so neither keeps a key
      // that is gone.
      if (hover_key_ == key) PointerLeft(key);
      Application->Backend().TrayRemove(key);
      std::erase_if(icons_, [key](const TIcon& i) { return i.key == key; });
      return 1;
    }
    default:
      return 0;
  }
}

// The record's picture goes to the backend, its tip stays here; a tip that is up follows
// the new text, or goes when it is empty. Only what the flags name changes: a modify without
// NIF_ICON keeps the picture, one without NIF_TIP the tip; a new icon starts blank.
void TNotificationArea::Publish(TIcon& icon, const NOTIFYICONDATA& d, bool added) {
  static const TSharedPixels kBlank = std::make_shared<const TPixels>();
  if (d.uFlags & NIF_MESSAGE) icon.callback = d.uCallbackMessage;
  if (d.uFlags & NIF_ICON) {
    TSharedPixels pixels = SharedIconPixels(d.hIcon);
    Application->Backend().TraySet(icon.key, pixels ? pixels : kBlank);
  } else if (added) {
    Application->Backend().TraySet(icon.key, kBlank);
  }
  if (!(d.uFlags & NIF_TIP)) return;
  // A tip that fills all 64 bytes needs no terminator: the length stops at 64.
  std::string_view tip(d.szTip, strnlen(d.szTip, sizeof d.szTip));
  if (tip != icon.tip) {
    icon.tip.assign(tip);
    Application->Backend().TraySetTip(icon.key, icon.tip);
  }
  // A set tip_key_ means ShowTip has made tip_, so it is not null below.
  if (tip_key_ != icon.key) return;
  if (icon.tip.empty()) {
    HideTip();
  } else {
    tip_->SetText(icon.tip);
    tip_->ShowAt(hover_point_, hover_icon_);
  }
}

void TNotificationArea::PointerInput(uint32_t key, TMouseAction action, TMouseButton button,
                                     TPoint screen, const TRect& icon_slot, bool double_click) {
  TIcon* icon = FindKey(key);
  if (!icon) return;
  if (action == TMouseAction::kMove) {
    RestOn(key, screen, icon_slot);
  } else if (action == TMouseAction::kPress) {
    // A press takes the tip down; it comes back only after the pointer moves again.
    HideTip();
    if (hover_timer_) hover_timer_->SetEnabled(false);
  }
  SendMouseMessage(*icon, action, button, double_click);
}

// A move restarts the rest, unless the tip is up already: then it stays where it came up,
// also when the next tick's text places it again.
void TNotificationArea::RestOn(uint32_t key, TPoint pointer, const TRect& icon) {
  if (tip_key_ && tip_key_ != key) HideTip();
  hover_key_ = key;
  if (tip_key_ == key) return;
  hover_point_ = pointer;
  hover_icon_ = icon;
  if (!hover_timer_) {
    hover_timer_ = std::make_unique<TTimer>(nullptr);
    hover_timer_->SetInterval(kHoverDelayMs);
    hover_timer_->OnTimer = [this](TObject*) { ShowTip(); };
  }
  // Off then on starts the 600 ms over: moves at 0 and 400 ms bring the tip at 1000 ms, not at
  // 600.
  hover_timer_->SetEnabled(false);
  hover_timer_->SetEnabled(true);
}

void TNotificationArea::PointerLeft(uint32_t key) {
  // A late leave from one icon must not end the rest already begun on another.
  if (hover_key_ != key) return;
  hover_key_ = 0;
  if (hover_timer_) hover_timer_->SetEnabled(false);
  HideTip();
}

void TNotificationArea::ShowTip() {
  // Off first, so that one rest brings up the tip once instead of every 600 ms.
  hover_timer_->SetEnabled(false);
  TIcon* icon = FindKey(hover_key_);
  if (!icon || icon->tip.empty()) return;
  if (!tip_) tip_ = std::make_unique<TTipWindow>(nullptr);
  tip_key_ = icon->key;
  tip_->SetText(icon->tip);
  tip_->ShowAt(hover_point_, hover_icon_);
}

void TNotificationArea::HideTip() {
  tip_key_ = 0;
  if (tip_ && tip_->Visible()) tip_->Hide();
}

void TNotificationArea::SendMouseMessage(const TIcon& icon, TMouseAction action,
                                         TMouseButton button, bool double_click) {
  // 0 until a record with NIF_MESSAGE names a callback; nothing is sent before that.
  if (icon.callback == 0) return;
  uint32_t base = button == TMouseButton::mbLeft    ? WM_LBUTTONDOWN
                  : button == TMouseButton::mbRight ? WM_RBUTTONDOWN
                                                    : WM_MBUTTONDOWN;
  uint32_t mouse_message = WM_MOUSEMOVE;
  if (action == TMouseAction::kPress) {
    // The codes run down, up, double-click for each button: left is 0x201, 0x202, 0x203.
    mouse_message = double_click ? base + 2 : base;
  } else if (action == TMouseAction::kRelease) {
    mouse_message = base + 1;
  }
  if (TWindow* f = Application->Windows().FindWindow(icon.hwnd)) {
    // The message is built from copies: its handler may call Notify and change icons_, after which
    // icon must not be read.
    TMessage m{icon.hwnd, icon.callback, icon.id, intptr_t(mouse_message)};
    f->Dispatch(m);
  }
}

std::string TNotificationArea::Tip(HWND hwnd, UINT id) const {
  auto it = std::find_if(icons_.begin(), icons_.end(),
                         [&](const TIcon& i) { return i.hwnd == hwnd && i.id == id; });
  return it == icons_.end() ? std::string() : it->tip;
}

const TTipWindow* TNotificationArea::ShownTip() const {
  return tip_ && tip_->Visible() ? tip_.get() : nullptr;
}

}  // namespace forms
