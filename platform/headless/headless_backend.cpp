/*
 * Plays a display in memory, so tests can run the program without a real one: surfaces are
 * rasters, time is a counter and user input is a method call. The program's calls change
 * surfaces_, stacking_ and the focus; the calls that play the user pick their target from that
 * same state and report to sink_, which must be set before them. When the program waits for
 * events, the next scripted step runs, which gives a test control inside the program's own loops.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace forms {

namespace {

// The display's one face: every byte a cell of the same advance, each but a space a solid
// block inside it, reaching `overhang` pixels past it on either side.
int CellAdvance(const TFontRequest& font) {
  // Height 11 gives 495 / 100 = 4 pixels; the minimum of 1 keeps text in tiny fonts from having no
  // width.
  return std::max(1, font.height * 45 / 100);
}

TGlyphExtent Glyph(const TFontRequest& font, char ch, int overhang) {
  const int advance = CellAdvance(font);
  if (ch == ' ') return {advance, 0, 0};
  // With advance 4 and no overhang the ink covers columns 1 and 2, leaving a gap on both sides; an
  // overhang of 2 widens it to columns -1 to 4.
  return {advance, 1 - overhang, std::max(1, advance - 1) + overhang};
}

class TRasterCanvas : public TCanvas {
 public:
  TRasterCanvas(TPixels& raster, TRect clip, int overhang, bool distinct)
      : raster_(raster), clip_(clip), overhang_(overhang), distinct_(distinct) {}

  void FillRect(const TRect& r, TRgb c) override {
    TRect a = r.Intersect(clip_);
    for (int y = a.top; y < a.bottom; ++y) {
      for (int x = a.left; x < a.right; ++x) Put(x, y, c);
    }
  }

  void DrawPixels(int x0, int y0, const TPixels& p) override {
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (p.OpaqueAt(x, y) && clip_.Contains(x0 + x, y0 + y)) Put(x0 + x, y0 + y, p.RgbAt(x, y));
      }
    }
  }

  // Each glyph shows as a solid block of the text colour, so tests can see where text is
  // and in which colour.
  void DrawText(int x, int y, const TFontRequest& font, TRgb c, std::string_view text,
                const TRect& clip) override {
    TRect limit = clip.Intersect(clip_);
    int glyph_top = y + font.height / 5;
    const int glyph_h = std::max(1, font.height * 7 / 10);
    for (char ch : text) {
      TGlyphExtent g = Glyph(font, ch, overhang_);
      // Distinct glyphs lose byte % 11 rows: at height 11 the full block has 7, so 'B' (66) keeps
      // 7 and 'C' (67) gets 6. The unsigned cast keeps bytes above 127 from giving a negative
      // remainder and a taller block.
      const int h =
          distinct_ ? std::max(1, glyph_h - static_cast<unsigned char>(ch) % 11) : glyph_h;
      TRect glyph{x + g.ink_left, glyph_top, x + g.ink_right, glyph_top + h};
      TRect a = glyph.Intersect(limit);
      for (int yy = a.top; yy < a.bottom; ++yy) {
        for (int xx = a.left; xx < a.right; ++xx) Put(xx, yy, c);
      }
      x += g.advance;
    }
  }

 private:
  void Put(int x, int y, TRgb c) {
    if (x < 0 || y < 0 || x >= raster_.width || y >= raster_.height) return;
    raster_.argb[size_t(y) * raster_.width + x] =
        0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
  }
  TPixels& raster_;
  TRect clip_;
  int overhang_;
  bool distinct_;
};

}  // namespace

THeadlessBackend::THeadlessBackend(TSize screen) : screen_(screen) {
  SetLocalTime({2000, 1, 1, 0, 0, 0});
}

void THeadlessBackend::SetLocalTime(const TLocalTime& t) {
  using namespace std::chrono;
  // The fake clock keeps local time as if it were UTC: no time zone can shift it. Days past
  // a month's end count on into the next, as the calendar calls of the systems do.
  const sys_seconds at = sys_days(year(t.year) / month(unsigned(t.month)) / 1) + days(t.day - 1) +
                         hours(t.hour) + minutes(t.minute) + seconds(t.second);
  // LocalTime adds the whole seconds of now_ms_ to this base, so they are taken off here. With
  // now_ms_ at 2500 the base is the given time less 2 seconds, and now_ms_ drops to 2000 so that
  // the set second starts at its beginning.
  epoch_seconds_ = at.time_since_epoch().count() - now_ms_ / 1000;
  now_ms_ -= now_ms_ % 1000;
}

void THeadlessBackend::Advance(int64_t ms) {
  now_ms_ += ms;
}

TLocalTime THeadlessBackend::LocalTime() const {
  using namespace std::chrono;
  const sys_seconds at{seconds(epoch_seconds_ + now_ms_ / 1000)};
  // Rounding down, not toward zero, picks the right day before 1970 too and keeps the time of day
  // from going negative.
  const sys_days day = floor<days>(at);
  const year_month_day date(day);
  const hh_mm_ss<seconds> time(at - day);
  return {int(date.year()),          int(unsigned(date.month())), int(unsigned(date.day())),
          int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count())};
}

void THeadlessBackend::SendWindowMessage(TSurfaceId id, uint32_t msg, uintptr_t wparam,
                                         intptr_t lparam) {
  if (sink_) sink_->WindowMessage(id, msg, wparam, lparam);
}

int THeadlessBackend::NativeLoopTurn() {
  return sink_ ? sink_->Turn() : -1;
}

// A timeout of 0 is a poll and runs nothing. Any other value, whatever its length, runs one
// scripted step at once without moving the clock itself; with no step left it throws, so a test
// ends instead of hanging.
void THeadlessBackend::WaitForEvents(int timeout_ms) {
  if (timeout_ms == 0) return;
  if (script_.empty()) {
    throw EHeadlessIdle{"the program waits for input and the test scripted none"};
  }
  // Taken off the queue before it runs, so a step that leads to another wait meets the next step,
  // not itself.
  auto step = std::move(script_.front());
  script_.pop_front();
  step();
}

void THeadlessBackend::CreateSurface(TSurfaceId id, const TSurfaceParams& params) {
  TSurface s;
  s.params = params;
  s.title = params.title;
  s.icon = params.icon;
  Place(s, params.placement);
  surfaces_[id] = std::move(s);
}

void THeadlessBackend::DestroySurface(TSurfaceId id) {
  surfaces_.erase(id);
  // SurfaceAt looks up stacked ids with at(), which throws for a missing surface, so the id must
  // leave stacking_ too.
  std::erase(stacking_, id);
  if (grab_ == id) grab_.reset();
  if (pressed_ == id) pressed_.reset();
}

// The frame this display draws round a dialog decides the outer bounds.
void THeadlessBackend::Place(TSurface& s, const TPlacement& placement) {
  TRect f = s.params.kind == TSurfaceKind::kDialog ? DialogFrame() : TRect{};
  s.bounds = TRect::FromSize(placement.origin.x, placement.origin.y,
                             SaturatingAdd(placement.client.cx, SaturatingAdd(f.left, f.right)),
                             SaturatingAdd(placement.client.cy, SaturatingAdd(f.top, f.bottom)));
  int w = std::max(0, placement.client.cx);
  int h = std::max(0, placement.client.cy);
  // A move without a new size keeps what was painted; a new size starts over in opaque black.
  if (w == s.raster.width && h == s.raster.height) return;
  s.raster.width = w;
  s.raster.height = h;
  s.raster.argb.assign(size_t(w) * h, 0xFF000000u);
}

void THeadlessBackend::PlaceSurface(TSurfaceId id, const TPlacement& placement) {
  auto it = surfaces_.find(id);
  if (it == surfaces_.end()) return;
  Place(it->second, placement);
}

void THeadlessBackend::SetSurfaceTitle(TSurfaceId id, const std::string& title) {
  if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.title = title;
}

void THeadlessBackend::SetSurfaceIcon(TSurfaceId id, const TPixels& icon) {
  // Keeps the address, not a copy, so the pixels must live as long as the surface refers to them.
  if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.icon = &icon;
}

void THeadlessBackend::ToFront(TSurfaceId id) {
  std::erase(stacking_, id);
  stacking_.insert(stacking_.begin(), id);
}

void THeadlessBackend::ShowSurface(TSurfaceId id, bool activate) {
  auto it = surfaces_.find(id);
  if (it == surfaces_.end()) return;
  // focus_asked_ records focus the program asked for; Press and Focus, which play the user, change
  // only focused_.
  if (activate) focus_asked_ = focused_ = id;
  it->second.mapped = true;
  ToFront(id);
  // Mapped again, an iconified window comes back, as a window manager brings it back.
  if (std::exchange(it->second.iconic, false) && sink_) sink_->Iconified(id, false);
}

void THeadlessBackend::HideSurface(TSurfaceId id) {
  auto it = surfaces_.find(id);
  if (it == surfaces_.end()) return;
  it->second.mapped = false;
  // Cleared without telling the sink, so the next ShowSurface reports no return from the iconified
  // state.
  it->second.iconic = false;
  std::erase(stacking_, id);
  if (pressed_ == id) pressed_.reset();
}

void THeadlessBackend::RaiseSurface(TSurfaceId id, bool activate) {
  if (activate) focus_asked_ = focused_ = id;
  auto it = surfaces_.find(id);
  if (it != surfaces_.end() && it->second.mapped) ToFront(id);
}

bool THeadlessBackend::SetSurfaceAbove(TSurfaceId id, bool above) {
  if (refuse_above) return false;
  auto it = surfaces_.find(id);
  if (it == surfaces_.end()) return false;
  it->second.above = above;
  return true;
}

void THeadlessBackend::PaintSurface(TSurfaceId id, const TRect& area,
                                    const std::function<void(TCanvas&)>& paint) {
  auto it = surfaces_.find(id);
  if (it == surfaces_.end()) return;
  TSurface& s = it->second;
  TRasterCanvas canvas(s.raster,
                       area.Intersect(TRect::FromSize(0, 0, s.raster.width, s.raster.height)),
                       glyph_overhang, distinct_glyphs);
  paint(canvas);
  ++s.paints;
}

TTextExtent THeadlessBackend::MeasureText(const TFontRequest& font, std::string_view text) {
  // Shares its advance with DrawText, so measured and drawn widths agree: two bytes at height 11
  // give 8, 8 and 3.
  return {int(text.size()) * CellAdvance(font), font.height * 4 / 5, font.height / 5 + 1};
}

bool THeadlessBackend::MeasureGlyphs(const TFontRequest& font, std::string_view text,
                                     std::span<TGlyphExtent> glyphs) {
  if (glyphs_unknown || glyphs.size() != text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) glyphs[i] = Glyph(font, text[i], glyph_overhang);
  return true;
}

void THeadlessBackend::TraySet(uint32_t icon_key, const TSharedPixels& icon) {
  auto [it, added] = tray_.try_emplace(icon_key);
  TTrayEntry& e = it->second;
  if (added) {
    // The new entry is already counted in tray_.size(), so with the right edge at 1024 the first
    // slot starts at 988 and the second at 952: 32 pixels each, 4 apart. Later updates keep the
    // slot.
    int right = tray_corner.x < 0 ? screen_.cx : tray_corner.x;
    e.slot = TRect::FromSize(right - 36 * int(tray_.size()), tray_corner.y, 32, 32);
  }
  e.icon = *icon;
  ++e.updates;
}

void THeadlessBackend::TraySetTip(uint32_t icon_key, const std::string& tip) {
  auto found = tray_.find(icon_key);
  if (found == tray_.end()) return;
  found->second.tip = tip;
  ++found->second.tip_updates;
}

const THeadlessBackend::TSurface* THeadlessBackend::Surface(TSurfaceId id) const {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : &it->second;
}

std::optional<TSurfaceId> THeadlessBackend::SurfaceAt(TPoint p) const {
  // Keep-above surfaces first, then the rest, each front to back.
  for (bool band : {true, false}) {
    for (TSurfaceId id : stacking_) {
      const TSurface& s = surfaces_.at(id);
      if (s.mapped && s.above == band && s.bounds.Contains(p.x, p.y)) return id;
    }
  }
  return std::nullopt;
}

// A grab wins over everything, then the surface where a button went down, then whatever lies under
// the point. 0 means no surface, and the mouse methods then send nothing.
TSurfaceId THeadlessBackend::Target(TPoint screen) const {
  if (grab_) return *grab_;
  if (pressed_) return *pressed_;
  return SurfaceAt(screen).value_or(0);
}

void THeadlessBackend::Move(TPoint screen) {
  if (TSurfaceId id = Target(screen)) {
    sink_->MouseInput(id, TMouseAction::kMove, TMouseButton::mbLeft, screen);
  }
}

void THeadlessBackend::Press(TPoint screen, TMouseButton button) {
  TSurfaceId id = Target(screen);
  if (!id) return;
  // Under a grab the press goes to the grabbing surface and leaves focus, stacking and pressed_
  // alone.
  if (!grab_) {
    pressed_ = id;
    // Click to focus, as window managers do: raised and focused first, then the press.
    if (focused_ != id) {
      focused_ = id;
      ToFront(id);
      sink_->FocusIn(id);
    }
  }
  sink_->MouseInput(id, TMouseAction::kPress, button, screen);
}

void THeadlessBackend::Release(TPoint screen, TMouseButton button) {
  // Found before pressed_ is cleared, so the release reaches the pressed surface even when the
  // pointer has left it. Clearing before the sink call means input sent from inside the handler is
  // no longer tied to that surface.
  TSurfaceId id = Target(screen);
  pressed_.reset();
  if (id) sink_->MouseInput(id, TMouseAction::kRelease, button, screen);
}

void THeadlessBackend::Key(TKey key) {
  // Without a grab, keys go to the front of stacking_ and not to focused_, so Focus without
  // raising leaves the key target as it was.
  TSurfaceId id = grab_.value_or(stacking_.empty() ? 0 : stacking_.front());
  sink_->KeyInput(id, key);
}

void THeadlessBackend::Focus(TSurfaceId id, bool raise) {
  focused_ = id;
  auto it = surfaces_.find(id);
  if (raise && it != surfaces_.end() && it->second.mapped) ToFront(id);
  sink_->FocusIn(id);
}

void THeadlessBackend::RequestClose(TSurfaceId id) {
  sink_->CloseRequest(id);
}

void THeadlessBackend::MoveByUser(TSurfaceId id, TPoint p) {
  auto it = surfaces_.find(id);
  if (it == surfaces_.end()) return;
  TRect& b = it->second.bounds;
  b = TRect::FromSize(p.x, p.y, b.Width(), b.Height());
  // A move by the user is reported; PlaceSurface, the program's own move, sends nothing.
  sink_->Moved(id, p);
}

void THeadlessBackend::Iconify(const std::vector<TSurfaceId>& ids) {
  for (TSurfaceId id : ids) {
    // Looked up afresh for each id, so a surface destroyed during an earlier callback is skipped.
    auto it = surfaces_.find(id);
    if (it == surfaces_.end() || !it->second.mapped) continue;
    it->second.mapped = false;
    it->second.iconic = true;
    std::erase(stacking_, id);
    sink_->Iconified(id, true);
  }
}

void THeadlessBackend::TrayInput(uint32_t icon_key, TMouseAction action, TMouseButton button,
                                 std::optional<TPoint> at) {
  auto it = tray_.find(icon_key);
  if (it == tray_.end()) return;
  const TRect& slot = it->second.slot;
  // Without a given point the input lands mid-slot: a slot from 988 to 1020 gives x 1004.
  TPoint p = at.value_or(TPoint{slot.left + slot.Width() / 2, slot.top + slot.Height() / 2});
  sink_->TrayMouse(icon_key, action, button, p, action == TMouseAction::kMove ? slot : TRect{});
}

void THeadlessBackend::TrayLeave(uint32_t icon_key) {
  sink_->TrayLeave(icon_key);
}

}  // namespace forms
