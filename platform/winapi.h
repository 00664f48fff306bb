// The window-system calls the program makes, in the form it makes them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics.h"
#include "platform/message.h"

namespace forms {

using BOOL = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;

// SetWindowPos
inline const HWND HWND_TOPMOST = HWND(-1);
inline const HWND HWND_NOTOPMOST = HWND(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
// Changes the stacking band of a window (and the windows it owns). Nonzero on success.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
BOOL ShowWindow(HWND hwnd, int command);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// Asks the message loop to end with this exit code.
void PostQuitMessage(int exit_code);

// Message boxes: modal, owned by `owner`, disabling the program's other windows while up.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

// The notification area.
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
