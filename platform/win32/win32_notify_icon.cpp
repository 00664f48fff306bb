// The shell's notification area through Shell_NotifyIconA, with its own tooltip.
#include "platform/win32/win32_native_parts.h"

#include <algorithm>
#include <cstring>

namespace forms {

static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "the shell's first record is 88 bytes");

::NOTIFYICONDATAA NativeNotifyRecord(TWin32Host& host, const TNotifyRecord& record) {
  ::NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = host.NativeWindow(record.window);
  data.uID = record.id;
  data.uFlags = record.flags;
  data.uCallbackMessage = record.callback_message;
  data.hIcon = record.icon ? host.NativeIcon(*record.icon) : nullptr;
  // The first record's tip: 63 characters and the NUL.
  size_t length = std::min(record.tip.size(), size_t(63));
  std::memcpy(data.szTip, record.tip.data(), length);
  data.szTip[length] = 0;
  return data;
}

}  // namespace forms
