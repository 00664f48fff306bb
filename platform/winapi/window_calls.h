// The window-system calls the program makes, in the form it makes them.
#pragma once

#include "platform/core/message.h"
#include "platform/winapi/win_types.h"

namespace forms {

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

}  // namespace forms
