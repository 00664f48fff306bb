// The X11 backend's class. x11_backend.cpp says how the program's windows become X windows.
#pragma once

// The form library's headers come before Xlib's, whose macros (FocusIn, None) would
// rewrite their names.
#include "platform/core/backend.h"
#include "platform/core/focus_requests.h"
#include "platform/posix/posix_system.h"
#include "platform/x11/x11_atoms.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_pictures.h"
#include "platform/x11/x11_pixel_format.h"
#include "platform/x11/x11_rivals.h"
#include "platform/x11/x11_trays.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace forms {

// X carries window positions in 16 bits; a position beyond them is placed at the nearest
// end, so a window stored far off the screen stays off it, on the side it names.
constexpr int ToXCoordinate(int v) {
  return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
}
constexpr TPoint ToXPoint(TPoint p) {
  return {ToXCoordinate(p.x), ToXCoordinate(p.y)};
}

// Whether the server describes its monitors (x11_monitors.cpp).
bool HasRandrMonitors(Display* display);

struct TX11Surface {
  TSurfaceId id = 0;
  TSurfaceKind kind = TSurfaceKind::kPopup;
  bool modal = false;
  Window window = 0;
  Window parent = 0;  // the root, or the window manager's frame
  TPoint origin;      // the outer top-left as the core last placed it, or as the window
                      // manager last moved it: the program's number, maybe beyond X's range
  TSize client;
  // The frame the window manager put round this window, once it has said so.
  std::optional<TRect> frame;

  // The back buffer: every paint goes here, Expose copies from here.
  Pixmap back = 0;
  XftDraw* draw = nullptr;
  std::optional<TRect> text_clip;  // the clip `draw` holds, when known
  std::unique_ptr<TX11Pictures> pictures;
  std::unique_ptr<TX11Pictures> icon;  // the window's icon, in the screen's depth as ICCCM asks

  bool shown = false;         // between ShowSurface and HideSurface
  bool iconic = false;        // shown, but the window manager iconified it
  bool mapped = false;        // the server has it on the screen
  bool focus_wanted = false;  // give it the focus when it maps
  bool above = false;
  // Map and unmap notifications older than our last show or hide tell of the past.
  unsigned long visibility_serial = 0;
  // Our own move or map settles until then; only afterwards is the place looked at.
  int64_t settle_until_ms = 0;
  bool place_unchecked = false;  // something may have moved it since we last looked
};

class TX11Backend final : public TBackend {
 public:
  TX11Backend(Display* display, TPosixSystem& system);
  ~TX11Backend() override;
  TX11Backend(const TX11Backend&) = delete;
  TX11Backend& operator=(const TX11Backend&) = delete;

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
  void TraySet(uint32_t icon_key, const TSharedPixels& icon) override;
  void TraySetTip(uint32_t icon_key, const std::string& tip) override;
  void TrayRemove(uint32_t icon_key) override;
  TSystem& System() override { return system_; }
  void WaitForEvents(int timeout_ms) override;

 private:
  // x11_backend.cpp: making and dressing windows.
  TX11Surface* Find(TSurfaceId id);
  TX11Surface* FindByWindow(Window window);
  TX11Surface* ApplicationSurface();
  int64_t MonotonicMs() { return system_.MonotonicMs(); }
  Window CreateWindowFor(const TX11Surface& surface);
  void DescribeToWindowManager(TX11Surface& surface, const TSurfaceParams& params);
  void SetWindowIcon(TX11Surface& surface, const TPixels& icon);
  std::string WindowClass(const TSurfaceParams& params);
  void ResizeBackBuffer(TX11Surface& surface);
  void FreeBackBuffer(TX11Surface& surface);

  // x11_showing.cpp: mapping, focus and stacking.
  bool Mappable(const TX11Surface& surface) const;
  void Map(TX11Surface& surface, bool activate);
  void Activate(TX11Surface& surface);
  void AskLayer(const TX11Surface& surface);
  bool HasState(const TX11Surface& surface, Atom state);
  bool AwaitAbove(const TX11Surface& surface, bool above);
  void SendState(const TX11Surface& surface, bool add, Atom state);
  void WriteWindowState(const TX11Surface& surface);
  void UpdateApplicationMapping();

  // x11_events.cpp: waiting and turning events into calls of the sink.
  int PollTimeout(int timeout_ms);
  void DeliverQueued(int pending);
  void CompressMotion(XEvent& event);
  void Dispatch(const XEvent& event);
  void DispatchRootEvent(const XEvent& event);
  void DispatchSurfaceEvent(TX11Surface& surface, const XEvent& event);
  void OnExpose(TX11Surface& surface, const XExposeEvent& event);
  void OnButton(TX11Surface& surface, const XButtonEvent& event);
  void OnKey(TX11Surface& surface, const XKeyEvent& event);
  void OnFocusIn(TX11Surface& surface, const XFocusChangeEvent& event);
  void OnFocusOut(TX11Surface& surface, const XFocusChangeEvent& event);
  void OnClientMessage(TX11Surface& surface, const XClientMessageEvent& event);
  void OnMapChange(TX11Surface& surface, const XEvent& event);
  void OnProperty(TX11Surface& surface, const XPropertyEvent& event);
  void OnConfigure(TX11Surface& surface, const XConfigureEvent& event);

  // x11_placement.cpp: following where the window manager puts the windows.
  void NoteOwnPlacement(TX11Surface& surface);
  void NotePlaceChange(TX11Surface& surface);
  void CheckSettledPlaces();
  int MsUntilPlacesSettle(int64_t now_ms) const;
  void CheckPlace(TX11Surface& surface);

  // x11_keep_above.cpp: keep-above where no window manager does it.
  void NoteStackingChange(Window window, bool override_redirect);
  void KeepAboveSurfacesOnTop();
  void RaiseAboveSurfaces(const std::vector<Window>& bottom_to_top);
  std::vector<Window> RootChildren();

  // x11_frame.cpp: the window manager and the frames it draws.
  bool DetectWindowManager();
  bool WatchManagerSelection();
  Atom ManagerSelection();
  void OnWindowManagerChanged();
  void NoteTakeOver();
  void RefocusIfTakenIn(TX11Surface& surface, const XConfigureEvent& event);
  TRect FrameOf(const TX11Surface& surface);
  std::optional<TRect> ReadFrameExtents(Window window);
  TRect AskFrameExtents();
  std::optional<TRect> AwaitFrameExtents(Window window, int timeout_ms);

  TPosixSystem& system_;
  // Closes the display last, after every member that frees X resources through it.
  struct TDisplayCloser {
    Display* display;
    ~TDisplayCloser() { XCloseDisplay(display); }
  } closer_;
  Display* display_;
  int screen_;
  Window root_;
  Visual* visual_;
  int depth_;
  Colormap colormap_;
  bool shape_ = false;           // the server has the Shape extension
  bool randr_monitors_ = false;  // the server describes its monitors (RandR 1.5)
  GC gc_;
  TX11PixelFormat format_;
  TX11Atoms atoms_;
  TX11Fonts fonts_;
  std::unique_ptr<TX11Trays> tray_;
  TBackendEvents* sink_ = nullptr;

  std::map<TSurfaceId, std::unique_ptr<TX11Surface>> surfaces_;
  std::unordered_map<Window, TSurfaceId> by_window_;
  TSurfaceId application_ = 0;
  std::string application_title_;
  TSurfaceId grabbing_ = 0;
  Window focused_ = 0;  // the one of our windows that has the focus, if one has
  // The one that had it last, kept when the focus goes nowhere (a window manager that dies
  // takes it with its frames), so that it can ask again when the next one takes over.
  Window last_focused_ = 0;
  TFocusRequests focus_requests_;
  Time last_user_time_ = 0;

  bool wm_running_ = false;
  bool wm_by_selection_ = false;   // wm_check_window_ is the WM_Sn owner
  Window wm_selection_owner_ = 0;  // WM_Sn's owner when a check window last named itself
  Window wm_check_window_ = 0;     // the window manager's own window, watched for its end
  // Ours, to be focused again once a new window manager has taken it in, until then.
  Window refocus_ = 0;
  int64_t refocus_until_ms_ = 0;
  std::optional<TRect> frame_;  // a dialog frame, once known

  // Top-level windows restacked since the last look, and the ones that fight us for the top.
  std::unordered_set<Window> restacked_;
  std::unordered_map<Window, TX11Rival> rivals_;
};

}  // namespace forms
