// The Windows backend of the form library: real top-level windows, painted with GDI.
#pragma once

#include <memory>
#include <string>

#include "platform/core/backend.h"
#include "platform/win32/win32_system.h"

namespace forms {

// The program's windows on the desktop of this process; the backend waits through `system`,
// which must outlive it. Null, with `error` saying why, when it cannot.
std::unique_ptr<TBackend> CreateWin32Backend(TWin32System& system, std::string& error);

}  // namespace forms
