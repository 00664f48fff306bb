// The notification area as the program knows it: the icons Shell_NotifyIcon adds, keyed by
// window and id, which the backend shows in the slots a tray host gives it; the pointer's
// reports on them, sent to each icon's window as its callback message; and the tooltip, a
// window of the core's own that comes up once the pointer has rested on an icon a moment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/message.h"
#include "platform/winapi/notify_icon.h"

namespace forms {

class TTimer;
class TTipWindow;

class TNotificationArea : public TTrayInput {
 public:
  TNotificationArea();
  ~TNotificationArea() override;
  TNotificationArea(const TNotificationArea&) = delete;
  TNotificationArea& operator=(const TNotificationArea&) = delete;

  // What Shell_NotifyIcon does: adds, changes or removes an icon; 0 when refused.
  BOOL Notify(DWORD message, const NOTIFYICONDATA& data);
  // The pointer on an icon (`icon` its slot on the screen), or off it again.
  void PointerInput(uint32_t icon_key, TMouseAction action, TMouseButton button, TPoint screen,
                    const TRect& icon, bool double_click) override;
  void PointerLeft(uint32_t icon_key) override;

  // The tip an icon carries now; "" for none or no such icon.
  std::string Tip(HWND hwnd, UINT id) const;
  // The tooltip window while it is up, else null.
  const TTipWindow* ShownTip() const;

  // The pointer's rest before the tip comes up.
  static constexpr int kHoverDelayMs = 600;

 private:
  struct TIcon {
    uint32_t key;
    HWND hwnd;
    UINT id;
    UINT callback = 0;
    std::string tip;
  };
  TIcon* Find(HWND hwnd, UINT id);
  TIcon* FindKey(uint32_t key);
  void Publish(TIcon& icon, const NOTIFYICONDATA& data, bool added);
  void RestOn(uint32_t key, TPoint pointer, const TRect& icon);
  void ShowTip();
  void HideTip();
  void SendMouseMessage(const TIcon& icon, TMouseAction action, TMouseButton button,
                        bool double_click);

  std::vector<TIcon> icons_;
  uint32_t next_key_ = 1;
  // The pointer's rest: on which icon, where, and the timer that ends it.
  uint32_t hover_key_ = 0;
  TPoint hover_point_;
  TRect hover_icon_;
  std::unique_ptr<TTimer> hover_timer_;
  std::unique_ptr<TTipWindow> tip_;
  uint32_t tip_key_ = 0;  // whose tip is up
};

// The running application's notification area, made on first use.
TNotificationArea& NotificationArea();

}  // namespace forms
