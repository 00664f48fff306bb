// The program's native calls on Windows: TrackPopupMenu, ChooseColorA, MessageBoxA,
// Shell_NotifyIconA and the window calls themselves, on the windows of the backend that
// offers them. Free of <windows.h>, so that any header may include it.
#pragma once

#include <memory>

#include "platform/core/native_calls.h"

namespace forms {

class TWin32Host;

std::unique_ptr<TNativeCalls> MakeWin32NativeCalls(TWin32Host& host);

}  // namespace forms
