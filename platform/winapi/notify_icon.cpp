#include "platform/winapi/notify_icon.h"

#include "platform/winapi/notification_area.h"

namespace forms {

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
  if (!data) return 0;
  return NotificationArea().Notify(message, *data);
}

}  // namespace forms
