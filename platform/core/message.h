// Window messages and handles, as the program's own messages use them.
#pragma once

#include <cstdint>

namespace forms {

using HWND = uint32_t;

struct TMessage {
  HWND hwnd = 0;
  uint32_t msg = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The first number for a program's own messages; the system's own lie below it.
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
// From here each button takes three numbers, down, up and double-click, in TMouseButton's order:
// middle up is 0x0201 + 2 * 3 + 1 = 0x0208.
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;

}  // namespace forms
