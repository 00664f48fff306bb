// The notification area as the program sees it: icons keyed by window and id.
#include <algorithm>
#include <cstring>

#include "platform/core/application.h"
#include "platform/winapi/notify_icon.h"

namespace forms {

namespace {

// Hands the record's picture, tip and callback to the notification area.
void Publish(TApplication::TTrayIcon& icon, const NOTIFYICONDATA& d) {
  static const TPixels kBlank{};
  if (d.uFlags & NIF_MESSAGE) icon.callback_message = d.uCallbackMessage;
  const TPixels* pixels = (d.uFlags & NIF_ICON) ? IconPixels(d.hIcon) : nullptr;
  std::string tip =
      (d.uFlags & NIF_TIP) ? std::string(d.szTip, strnlen(d.szTip, sizeof d.szTip)) : std::string();
  Application->Backend().TraySet(icon.key, pixels ? *pixels : kBlank, tip);
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* d) {
  if (!d || d->cbSize != sizeof(NOTIFYICONDATA)) return 0;
  static uint32_t next_key = 1;
  auto& icons = Application->TrayIcons();
  auto it = std::find_if(icons.begin(), icons.end(), [d](const TApplication::TTrayIcon& i) {
    return i.hwnd == d->hWnd && i.id == d->uID;
  });
  switch (message) {
    case NIM_ADD:
      if (it != icons.end()) return 0;
      icons.push_back({next_key++, d->hWnd, d->uID, 0});
      Publish(icons.back(), *d);
      return 1;
    case NIM_MODIFY:
      if (it == icons.end()) return 0;
      Publish(*it, *d);
      return 1;
    case NIM_DELETE:
      if (it == icons.end()) return 0;
      Application->Backend().TrayRemove(it->key);
      icons.erase(it);
      return 1;
    default:
      return 0;
  }
}

}  // namespace forms
