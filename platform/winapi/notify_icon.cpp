#include "platform/winapi/notify_icon.h"

#include <cstring>
#include <string_view>

#include "platform/widgets/native_dialog.h"
#include "platform/winapi/notification_area.h"

namespace forms {

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
  if (!data) return 0;
  if (TNativeCalls* native = NativeCalls()) {
    // Only the record this library knows goes to the shell, whose fields it reads by size.
    if (data->cbSize != sizeof(NOTIFYICONDATA)) return 0;
    TNotifyRecord record{data->hWnd,
                         data->uID,
                         data->uFlags,
                         data->uCallbackMessage,
                         IconPixels(data->hIcon),
                         std::string_view(data->szTip, strnlen(data->szTip, 63))};
    return native->NotifyIcon(message, record) ? 1 : 0;
  }
  return NotificationArea().Notify(message, *data);
}

}  // namespace forms
