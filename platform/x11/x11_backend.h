// The X11 backend of the form library: real windows on plain Xlib, text through Xft.
#pragma once

#include <memory>
#include <string>

#include "platform/core/backend.h"
#include "platform/posix/posix_system.h"

namespace forms {

// Connects to the display named by $DISPLAY; the backend waits through `system`, which must
// outlive it. Null, with `error` saying why, when it cannot.
std::unique_ptr<TBackend> CreateX11Backend(TPosixSystem& system, std::string& error);

}  // namespace forms
