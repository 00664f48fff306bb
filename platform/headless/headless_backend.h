// An in-memory display for tests: it records what is shown, takes input through the same
// calls a real backend makes, runs on a fake clock, and answers modal loops from a script.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/settings_store.h"
#include "platform/core/system.h"

namespace forms {

// Thrown when a modal loop waits and the test scripted nothing more to answer it.
struct EHeadlessIdle {
  std::string what;
};

class THeadlessBackend : public TBackend {
 public:
  explicit THeadlessBackend(TSize screen = {1024, 768});

  struct TSurface {
    TSurfaceParams params;
    TRect bounds;  // outer
    bool mapped = false;
    bool iconic = false;  // iconified by the user through the window manager
    bool above = false;
    std::string title;
    const TPixels* icon = nullptr;
    TPixels raster;  // the client area as painted
    int paints = 0;
  };
  struct TTrayEntry {
    TPixels icon;
    int updates = 0;
    std::string tip;  // the text a host that shows tips itself would show
    int tip_updates = 0;
    TRect slot;  // where the tray shows it: a row of 32x32 slots along the top right
  };

  // The clock: local time and the monotonic clock move together.
  void SetLocalTime(const TLocalTime& t);
  void Advance(int64_t ms);
  int64_t MonotonicMs() const { return now_ms_; }
  TLocalTime LocalTime() const;

  // Input, reported as a real display would report it.
  void Move(TPoint screen);
  void Press(TPoint screen, TMouseButton button = TMouseButton::mbLeft);
  void Release(TPoint screen, TMouseButton button = TMouseButton::mbLeft);
  void Key(TKey key);
  // The window system focuses the window; with `raise` it also comes to the front, as
  // Alt+Tab brings it.
  void Focus(TSurfaceId id, bool raise = false);
  void RequestClose(TSurfaceId id);
  // The user moves a window through the window manager.
  void MoveByUser(TSurfaceId id, TPoint outer_top_left);
  // The window manager iconifies the windows (as one minimised transient takes its group).
  void Iconify(const std::vector<TSurfaceId>& ids);
  // Pointer input on a tray icon, at a point of its slot (its middle by default).
  void TrayInput(uint32_t icon_key, TMouseAction action, TMouseButton button,
                 std::optional<TPoint> at = std::nullopt);
  void TrayLeave(uint32_t icon_key);
  // A message the window system sends to a surface's native window (a tray icon's callback).
  void SendWindowMessage(TSurfaceId id, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  // A modal loop of the window system's own (a native menu's) takes one turn of the
  // program's; what the program answers: the milliseconds until its next timer.
  int NativeLoopTurn();

  // Steps that run, one each time the program waits with nothing to do (inside a menu, a
  // dialog or a message box).
  void WhenIdle(std::function<void()> step) { script_.push_back(std::move(step)); }
  size_t PendingSteps() const { return script_.size(); }

  // What is shown.
  const TSurface* Surface(TSurfaceId id) const;
  std::optional<TSurfaceId> SurfaceAt(TPoint screen) const;
  const std::map<uint32_t, TTrayEntry>& Tray() const { return tray_; }
  std::vector<TSurfaceId> Stacking() const { return stacking_; }  // front first
  // The surface the program last asked to have the keyboard focus.
  TSurfaceId FocusAsked() const { return focus_asked_; }

  // Offers the window system's own menus, dialogs, shell icons and window calls; null (as
  // at first) leaves them to the library, as on X11.
  void OfferNativeCalls(TNativeCalls* calls) { native_calls_ = calls; }

  // Make the window system refuse keep-above requests.
  bool refuse_above = false;
  // The frame a window manager draws round a dialog.
  TRect dialog_frame{3, 22, 3, 3};
  // The monitors the screen is made of, the primary first; none: the screen is one.
  std::vector<TRect> monitors;
  // Where the tray's row of icon slots ends on the right; new icons go to its left.
  TPoint tray_corner{-1, 2};  // -1: the screen's right edge
  // How far each glyph's ink reaches past its cell on either side, as in faces whose
  // letters overhang their advance.
  int glyph_overhang = 0;
  // Each character's block cut to a height of its own (the digits and ':' all differ), so
  // that a picture tells them apart.
  bool distinct_glyphs = false;
  // MeasureGlyphs answers false, as a window system that cannot say.
  bool glyphs_unknown = false;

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
  void GrabInput(TSurfaceId id) override { grab_ = id; }
  void ReleaseInput() override { grab_.reset(); }
  TRect DialogFrame() override { return dialog_frame; }
  TSize ScreenSize() override { return screen_; }
  std::vector<TRect> Monitors() override { return monitors; }
  TTextExtent MeasureText(const TFontRequest& font, std::string_view text) override;
  bool MeasureGlyphs(const TFontRequest& font, std::string_view text,
                     std::span<TGlyphExtent> glyphs) override;
  void TraySet(uint32_t icon_key, const TSharedPixels& icon) override;
  void TraySetTip(uint32_t icon_key, const std::string& tip) override;
  void TrayRemove(uint32_t icon_key) override { tray_.erase(icon_key); }
  TSystem& System() override { return system_; }
  void WaitForEvents(int timeout_ms) override;
  TNativeCalls* NativeCalls() override { return native_calls_; }

 private:
  TSurfaceId Target(TPoint screen) const;
  void ToFront(TSurfaceId id);
  void Place(TSurface& s, const TPlacement& placement);

  TSize screen_;
  TBackendEvents* sink_ = nullptr;
  TNativeCalls* native_calls_ = nullptr;
  std::map<TSurfaceId, TSurface> surfaces_;
  std::vector<TSurfaceId> stacking_;  // front first
  std::optional<TSurfaceId> grab_;
  std::optional<TSurfaceId> pressed_;  // holds the pointer from a press to its release
  TSurfaceId focus_asked_ = 0;
  TSurfaceId focused_ = 0;  // where the keyboard focus is, by the program's or the user's doing
  std::map<uint32_t, TTrayEntry> tray_;
  std::deque<std::function<void()>> script_;
  int64_t now_ms_ = 1000000;
  int64_t epoch_seconds_ = 0;  // the local time at now_ms_ == 0, as seconds

  // The computer's services, on the fake clock: end requests, names and the settings store
  // stay those of the system the build is for, so that a test can send the program a signal.
  class TFakeClockSystem : public TSystem {
   public:
    explicit TFakeClockSystem(const THeadlessBackend& display) : display_(display) {}
    int64_t MonotonicMs() override { return display_.MonotonicMs(); }
    TLocalTime LocalTime() override { return display_.LocalTime(); }
    bool TakeEndRequest() override { return host_->TakeEndRequest(); }
    std::string ProgramName() override { return host_->ProgramName(); }
    uintptr_t ModuleOffset(const void* address) override { return host_->ModuleOffset(address); }
    std::string HomeFolder() override { return host_->HomeFolder(); }
    std::unique_ptr<TSettingsStore> OpenSettingsStore() override {
      return host_->OpenSettingsStore();
    }

   private:
    const THeadlessBackend& display_;
    std::unique_ptr<TSystem> host_ = MakeHostSystem();
  } system_{*this};
};

}  // namespace forms
