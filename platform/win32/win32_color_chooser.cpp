// The colour chooser through ChooseColorA.
#include "platform/win32/win32_native_parts.h"

#include <commdlg.h>

namespace forms {

namespace {

// Centred across the screen, its top at a third of the height the dialog leaves free.
UINT_PTR CALLBACK PlaceChooser(::HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  RECT r;
  if (::GetWindowRect(dialog, &r)) {
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    int y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 3;
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;  // the focus goes where the dialog puts it
}

}  // namespace

bool ChooseNativeColour(TWin32Host& host, uint32_t owner, uint32_t& colour,
                        std::array<uint32_t, 16>& custom) {
  COLORREF row[16];
  for (size_t i = 0; i < custom.size(); ++i) row[i] = custom[i];
  CHOOSECOLORA request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = host.NativeWindow(owner);
  request.rgbResult = colour & 0x00FFFFFF;
  request.lpCustColors = row;
  request.Flags = CC_RGBINIT | CC_PREVENTFULLOPEN | CC_ENABLEHOOK;
  request.lpfnHook = PlaceChooser;
  BOOL confirmed = FALSE;
  host.RunNativeModal([&] { confirmed = ::ChooseColorA(&request); });
  for (size_t i = 0; i < custom.size(); ++i) custom[i] = row[i];
  if (!confirmed) return false;
  colour = request.rgbResult & 0x00FFFFFF;
  return true;
}

}  // namespace forms
