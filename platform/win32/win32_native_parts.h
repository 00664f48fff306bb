// The pieces of the native calls on Windows, each on its own so that the Windows suite can
// look at what is handed to the system before it is. Windows' own types are written with ::,
// since the library has an HWND of its own (the program's handle); `owner` and `window`
// below are the program's handles.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/native_calls.h"
#include "platform/win32/win32_host.h"

namespace forms {

// The popup menu: item i has the command i + 1; the caller destroys it.
::HMENU BuildNativeMenu(const std::vector<TNativeMenuItem>& items);
// The chosen index, -1 when dismissed.
int TrackNativeMenu(TWin32Host& host, uint32_t owner, const std::vector<TNativeMenuItem>& items,
                    ::POINT at);

bool ChooseNativeColour(TWin32Host& host, uint32_t owner, uint32_t& colour,
                        std::array<uint32_t, 16>& custom);

int ShowNativeMessageBox(TWin32Host& host, uint32_t owner, const std::string& text,
                         const std::string& caption, uint32_t flags);

// The shell's first, 88-byte record of the program's.
::NOTIFYICONDATAA NativeNotifyRecord(TWin32Host& host, const TNotifyRecord& record);

// Closes the system's modal loops this thread runs (a popup menu, a message box, the colour
// chooser) as if dismissed: the program is ending and they would wait for the user.
void CloseNativeLoops();

// A band (HWND_TOPMOST, HWND_NOTOPMOST) or a window of the program's.
::HWND NativeInsertAfter(TWin32Host& host, uint32_t insert_after);

}  // namespace forms
