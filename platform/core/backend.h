// The seam between the portable form library and a window system.
//
// A backend is thin: it makes surfaces, shows, hides, moves and raises them, paints them
// through a canvas, turns native input into the calls of TBackendEvents, waits for the next
// event or timer deadline, and carries notification-area icons. Everything with meaning
// (activation, capture, menus, dialogs, timers) lives in the core. The clock, the end of a
// wait and the rest of the operating system are TSystem's, which the backend runs on.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/font_request.h"
#include "platform/core/geometry.h"
#include "platform/core/input.h"
#include "platform/core/native_calls.h"
#include "platform/core/pixels.h"
#include "platform/core/system.h"
#include "platform/core/tray.h"

namespace forms {

// The core names every surface by the window handle it gave it.
using TSurfaceId = uint32_t;

enum class TSurfaceKind {
  kApplication,  // the program's own window: carries the one taskbar entry, shows no pixel
  kPopup,        // borderless top-level window, placed exactly where asked
  kDialog,       // title bar and border, fixed size, no title-bar buttons
  kMenu,         // a popup menu or a tooltip: no window-manager involvement, above everything; a
                 // menu is shown with an input grab
};

// Where a surface stands: the top-left of its outer frame on the screen (of the window
// itself when it has none), and the size of its client area, the part the core paints.
// The origin is the program's own number; a window system whose coordinates cannot reach
// it places the window as near as they go.
struct TPlacement {
  TPoint origin;
  TSize client;
  friend bool operator==(const TPlacement&, const TPlacement&) = default;
};

struct TSurfaceParams {
  TSurfaceKind kind = TSurfaceKind::kPopup;
  std::string title;
  TPlacement placement;
  TSurfaceId owner = 0;           // the owning surface (transient-for), 0 for none
  const TPixels* icon = nullptr;  // window icon, or null
  bool modal = false;             // a modal dialog of the program
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;
  // Coordinates are client coordinates of the surface; all drawing is clipped to the area
  // being painted.
  virtual void FillRect(const TRect& r, TRgb colour) = 0;
  // Pixels with alpha 0 are left alone; any other alpha paints the pixel opaque.
  virtual void DrawPixels(int x, int y, const TPixels& pixels) = 0;
  // Text with its top-left at (x, y), the baseline at y + ascent; also clipped to `clip`.
  virtual void DrawText(int x, int y, const TFontRequest& font, TRgb colour, std::string_view text,
                        const TRect& clip) = 0;
};

// What the backend reports. Every report is made from inside TBackend::WaitForEvents; only
// Turn is made from a window system's own loop.
class TBackendEvents : public TTrayEvents {
 public:
  virtual ~TBackendEvents() = default;
  // Pointer input on a surface (the one under the pointer, or the one holding the pointer:
  // the pressed one until release, the grabbing one while a grab is on). Screen coordinates.
  virtual void MouseInput(TSurfaceId surface, TMouseAction action, TMouseButton button,
                          TPoint screen) = 0;
  virtual void KeyInput(TSurfaceId surface, TKey key) = 0;
  // The window system gave this surface the keyboard focus (a click, the taskbar, alt-tab).
  // A press that focuses a surface is reported after its focus, as one click.
  virtual void FocusIn(TSurfaceId surface) = 0;
  // The window manager asks to close the surface.
  virtual void CloseRequest(TSurfaceId surface) = 0;
  // The window system put the surface elsewhere than the core placed it (a window manager
  // keeping it on the screen, or moving it for the user); its new outer top-left.
  virtual void Moved(TSurfaceId surface, TPoint outer_top_left) = 0;
  // The window manager iconified (minimised) the surface, or brought it back.
  virtual void Iconified(TSurfaceId surface, bool iconic) = 0;
  // A message the window system sent to the surface's native window (a notification-area
  // icon's callback message): it reaches the window's message handler in turn, as a posted
  // message does.
  virtual void WindowMessage(TSurfaceId surface, uint32_t msg, uintptr_t wparam,
                             intptr_t lparam) = 0;
  // The tray's reports: TTrayEvents.

  // One turn of the program's loop without waiting, for a window system whose own modal loop
  // runs instead (a native menu's, a message box's): the timers that are due, what is
  // queued, then the painting. Returns the milliseconds until the next timer is due, -1 for
  // none, or kTurnEnded once the program is ending (a quit, an end request from outside): the
  // window system's loop is then to be closed, as the program's own modal loops close then.
  static constexpr int kTurnEnded = -2;
  virtual int Turn() = 0;
};

// The window system. It carries the notification-area icons too (TTrayIcons).
class TBackend : public TTrayIcons {
 public:
  virtual ~TBackend() = default;
  virtual void SetEventSink(TBackendEvents* sink) = 0;

  virtual void CreateSurface(TSurfaceId id, const TSurfaceParams& params) = 0;
  virtual void DestroySurface(TSurfaceId id) = 0;
  virtual void PlaceSurface(TSurfaceId id, const TPlacement& placement) = 0;
  virtual void SetSurfaceTitle(TSurfaceId id, const std::string& title) = 0;
  // The picture taskbars and title bars show for the window; it stays valid while the
  // surface lives.
  virtual void SetSurfaceIcon(TSurfaceId id, const TPixels& icon) = 0;
  // Maps the surface; with `activate` it also takes the keyboard focus.
  virtual void ShowSurface(TSurfaceId id, bool activate) = 0;
  virtual void HideSurface(TSurfaceId id) = 0;
  // Brings the surface to the top of its stacking band; with `activate` gives it the focus.
  virtual void RaiseSurface(TSurfaceId id, bool activate) = 0;
  // Keeps the surface above normal windows, or lets it stack normally. Works on hidden
  // surfaces too (applied when they map). False only when the window system refuses.
  virtual bool SetSurfaceAbove(TSurfaceId id, bool above) = 0;
  // Repaints `area` (client coordinates): `paint` draws into the surface's back buffer,
  // clipped to `area`, and the backend then puts that area on the screen.
  virtual void PaintSurface(TSurfaceId id, const TRect& area,
                            const std::function<void(TCanvas&)>& paint) = 0;
  // All pointer and keyboard input goes to this surface until ReleaseInput.
  virtual void GrabInput(TSurfaceId id) = 0;
  virtual void ReleaseInput() = 0;

  // The widths of a kDialog frame around its client area (left, top, right, bottom).
  virtual TRect DialogFrame() = 0;
  // The whole screen, and the monitors it is made of, as parts of it, the primary first;
  // none where the window system tells of none.
  virtual TSize ScreenSize() = 0;
  virtual std::vector<TRect> Monitors() = 0;
  virtual TTextExtent MeasureText(const TFontRequest& font, std::string_view text) = 0;
  // Each character of a line as DrawText places it: its extent at the character's first
  // byte, nothing at the bytes that continue it; `glyphs` has one entry for each byte of
  // `text`. The pen moves by the advances alone (no kerning), so a run of the text drawn at
  // its own pen position gives the same pixels. False where the window system cannot say.
  virtual bool MeasureGlyphs(const TFontRequest& font, std::string_view text,
                             std::span<TGlyphExtent> glyphs) = 0;

  // The operating-system services this window system runs on: the core's clock, and the
  // wake-up that ends the wait below when the program is asked to end.
  virtual TSystem& System() = 0;
  // Sleeps until native input arrives, an end request comes (TSystem::TakeEndRequest) or
  // `timeout_ms` pass (-1: no limit; 0: only what is there), and reports what arrived. A
  // display that is gone ends the process with a message and exit code 1: nothing is
  // unsaved then, since settings are written only by Exit.
  virtual void WaitForEvents(int timeout_ms) = 0;

  // The window system's own menus, colour chooser, message boxes, shell icons and window
  // calls, where it has them and the library should use them; null: the library's own.
  virtual TNativeCalls* NativeCalls() { return nullptr; }
};

}  // namespace forms
