// The notification area as the program calls it: one record per icon, keyed by window and id.
#pragma once

#include "platform/core/message.h"
#include "platform/graphics/picture.h"
#include "platform/winapi/win_types.h"

namespace forms {

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 1;
constexpr UINT NIF_ICON = 2;
constexpr UINT NIF_TIP = 4;

struct NOTIFYICONDATA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  char szTip[64];
};
static_assert(sizeof(NOTIFYICONDATA) == 88, "the notification record is 88 bytes");

// Adds, changes or removes an icon, identified by window and id. Adding one that is there,
// or changing or removing one that is not, is refused (returns 0).
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);

}  // namespace forms
