// <windows.h> for the Windows backend's files, without the macros that would rename the
// library's own functions (TCanvas::DrawText would become DrawTextA). Included first.
#pragma once

#include <windows.h>

#undef DrawText
