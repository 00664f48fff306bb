// The popup menu through TrackPopupMenu.
#include "platform/win32/win32_native_parts.h"

#include <string>

namespace forms {

::HMENU BuildNativeMenu(const std::vector<TNativeMenuItem>& items) {
  ::HMENU menu = ::CreatePopupMenu();
  if (!menu) return nullptr;
  UINT command = 0;
  for (const TNativeMenuItem& item : items) {
    ++command;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
    info.wID = command;
    if (item.separator) {
      info.fType = MFT_SEPARATOR;
    } else {
      info.fMask |= MIIM_STRING;
      info.fType = MFT_STRING;
      info.fState =
          (item.checked ? MFS_CHECKED : MFS_UNCHECKED) | (item.enabled ? MFS_ENABLED : MFS_GRAYED);
    }
    std::string caption(item.caption);
    info.dwTypeData = caption.data();
    ::InsertMenuItemA(menu, command - 1, TRUE, &info);
  }
  return menu;
}

int TrackNativeMenu(TWin32Host& host, uint32_t owner, const std::vector<TNativeMenuItem>& items,
                    ::POINT at) {
  ::HWND window = host.NativeWindow(owner);
  ::HMENU menu = BuildNativeMenu(items);
  if (!window || !menu) {
    if (menu) ::DestroyMenu(menu);
    return -1;
  }
  // The choice comes back here, not as a command to the window; the items are chosen with
  // either button, from the face as from the tray.
  const UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY;
  int command = 0;
  host.RunNativeModal([&] {
    // A menu whose window is not in front does not close at a click elsewhere (a menu opened
    // from the tray, while another program is active) ...
    ::SetForegroundWindow(window);
    command = int(::TrackPopupMenu(menu, flags, at.x, at.y, 0, window, nullptr));
    // ... and the message after it lets the next one open at the first click.
    ::PostMessageA(window, WM_NULL, 0, 0);
  });
  ::DestroyMenu(menu);
  return command > 0 && size_t(command) <= items.size() ? command - 1 : -1;
}

}  // namespace forms
