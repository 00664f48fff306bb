// Message boxes: modal, owned by a window, disabling the program's other windows while up.
#pragma once

#include <string>

#include "platform/core/message.h"
#include "platform/widgets/dialog_form.h"
#include "platform/winapi/win_types.h"

namespace forms {

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr int IDOK = mrOk;
constexpr int IDCANCEL = mrCancel;
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

}  // namespace forms
