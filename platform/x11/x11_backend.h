// The X11 backend of the form library: real windows on plain Xlib, text through Xft.
#pragma once

#include <memory>
#include <string>

#include "platform/core/backend.h"

namespace forms {

// Connects to the display named by $DISPLAY. Null, with `error` saying why, when it cannot.
std::unique_ptr<TBackend> CreateX11Backend(std::string& error);

}  // namespace forms
