// What the native calls of the program (the popup menu, the colour chooser, message boxes,
// the notification area) need of the Windows backend they run on. Only win32/ includes it,
// after <windows.h>: the backend implements it, the native calls use it.
#pragma once

#include "platform/win32/win32_api.h"

#include <cstdint>
#include <functional>

#include "platform/core/pixels.h"

namespace forms {

class TWin32Host {
 public:
  virtual ~TWin32Host() = default;
  // The native window of a handle of the program's (the application window's, a form's);
  // null for a handle that names no window.
  virtual ::HWND NativeWindow(uint32_t handle) = 0;
  // Runs a call that enters a native modal loop (TrackPopupMenu, ChooseColorA, MessageBoxA)
  // so that the core's timers keep ticking and its windows keep painting while that loop
  // runs, and the reports that arrive during it reach the core in order afterwards.
  virtual void RunNativeModal(const std::function<void()>& call) = 0;
  // The module the program's windows and resources belong to.
  virtual HINSTANCE Instance() = 0;
  // A native icon of the picture, made once and kept while the backend lives.
  virtual HICON NativeIcon(const TPixels& pixels) = 0;
};

}  // namespace forms
