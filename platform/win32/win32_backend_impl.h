// The Windows backend's class. win32_backend.cpp says how the program's surfaces become
// windows; win32_window_proc.cpp how their messages become the core's reports.
#pragma once

#include "platform/win32/win32_api.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/backend.h"
#include "platform/win32/native_calls.h"
#include "platform/win32/win32_canvas.h"
#include "platform/win32/win32_focus_requests.h"
#include "platform/win32/win32_fonts.h"
#include "platform/win32/win32_host.h"
#include "platform/win32/win32_icons.h"
#include "platform/win32/win32_reports.h"
#include "platform/win32/win32_system.h"

namespace forms {

struct TWin32Surface {
  TSurfaceId id = 0;
  TSurfaceKind kind = TSurfaceKind::kPopup;
  HWND hwnd = nullptr;
  TPoint origin;  // the outer top-left as the core placed it, or as the user moved it
  TSize client;
  TWin32BackBuffer back;  // none for the application window
  bool iconic = false;    // minimised
};

class TWin32Backend final : public TBackend, public TWin32Host {
 public:
  TWin32Backend(TWin32System& system, HINSTANCE instance, ATOM window_class);
  ~TWin32Backend() override;
  TWin32Backend(const TWin32Backend&) = delete;
  TWin32Backend& operator=(const TWin32Backend&) = delete;

  // TBackend
  void SetEventSink(TBackendEvents* sink) override { sink_ = sink; }
  void CreateSurface(TSurfaceId id, const TSurfaceParams& params) override;
  void DestroySurface(TSurfaceId id) override;
  void PlaceSurface(TSurfaceId id, const TPlacement& placement) override;
  void SetSurfaceTitle(TSurfaceId id, const std::string& title) override;
  void SetSurfaceIcon(TSurfaceId id, const TPixels& icon) override;
  void ShowSurface(TSurfaceId id, bool activate) override;
  void HideSurface(TSurfaceId id) override;
  void RaiseSurface(TSurfaceId id, bool activate) override;
  bool SetSurfaceAbove(TSurfaceId id, bool above) override;
  void PaintSurface(TSurfaceId id, const TRect& area,
                    const std::function<void(TCanvas&)>& paint) override;
  void GrabInput(TSurfaceId id) override;
  void ReleaseInput() override;
  TRect DialogFrame() override;
  TSize ScreenSize() override;
  std::vector<TRect> Monitors() override;
  TTextExtent MeasureText(const TFontRequest& font, std::string_view text) override;
  bool MeasureGlyphs(const TFontRequest& font, std::string_view text,
                     std::span<TGlyphExtent> glyphs) override;
  // No tray icon of its own: on Windows the program's Shell_NotifyIcon reaches the shell
  // through the native calls (TWin32Host's users), and the shell sends the icon's callback
  // messages to the form's window, which reports them as WindowMessage.
  void TraySet(uint32_t, const TSharedPixels&) override {}
  void TrayRemove(uint32_t) override {}
  TSystem& System() override { return system_; }
  void WaitForEvents(int timeout_ms) override;
  // The program's menus, colour chooser, message boxes, tray icons and window calls go to
  // Windows itself (win32/native_calls.h).
  TNativeCalls* NativeCalls() override { return native_calls_.get(); }

  // TWin32Host
  HWND NativeWindow(uint32_t handle) override;
  void RunNativeModal(const std::function<void()>& call) override;
  HINSTANCE Instance() override { return instance_; }
  HICON NativeIcon(const TPixels& pixels) override { return icons_.Get(pixels); }

  // The window procedure of every surface (win32_window_proc.cpp).
  LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

 private:
  TWin32Surface* Find(TSurfaceId id);
  TWin32Surface* FindByWindow(HWND hwnd);
  TWin32Surface* ApplicationSurface() { return Find(application_); }
  // The outer bounds of a client area at `origin`, with the surface's frame.
  RECT OuterRect(const TWin32Surface& surface, TPoint origin, TSize client) const;
  void Activate(TWin32Surface& surface);

  // win32_window_proc.cpp
  LRESULT OnSurfaceMessage(TWin32Surface& surface, UINT msg, WPARAM wparam, LPARAM lparam);
  void OnMouse(TWin32Surface& surface, UINT msg, LPARAM lparam);
  void OnPositionChanged(TWin32Surface& surface, const WINDOWPOS& position);
  void OnPaint(TWin32Surface& surface);
  // Dispatches what is in the thread's queue now; a bounded number, so that a flood cannot
  // keep the core from its timers.
  void Pump();
  // The native loops: the core's turns come from WM_TIMER while one runs.
  void EnterNativeLoop();
  void LeaveNativeLoop();
  void TakeTurn();

  TWin32System& system_;
  HINSTANCE instance_;
  ATOM class_;
  TBackendEvents* sink_ = nullptr;
  TWin32Fonts fonts_;
  TWin32Icons icons_;
  TWin32Reports reports_;
  TWin32FocusRequests focus_requests_;
  std::map<TSurfaceId, std::unique_ptr<TWin32Surface>> surfaces_;
  std::unordered_map<HWND, TSurfaceId> by_window_;
  TSurfaceId application_ = 0;
  TSurfaceId focused_ = 0;   // the surface that has the keyboard focus, if one of ours has
  TSurfaceId grabbing_ = 0;  // the surface all input goes to (an open menu)
  int placing_ = 0;          // inside the program's own SetWindowPos: not the user's move
  int native_loops_ = 0;     // native modal loops running, innermost last
  int dispatching_ = 0;      // inside the wait's DispatchMessage: what comes is news
  std::unique_ptr<TNativeCalls> native_calls_;
};

}  // namespace forms
