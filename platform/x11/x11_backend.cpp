// The X11 backend: how the program's surfaces become X windows.
//
// kPopup   a managed, undecorated top-level window of fixed size, placed exactly where
//          asked, kept off the taskbar and the pager.
// kDialog  a managed window with title bar and border but no buttons, of fixed size; its
//          bounds are the outer bounds, the frame's top-left lands on them.
// kMenu    an override-redirect window that the window manager never sees; it takes the
//          pointer and the keyboard with a grab while open.
// kApplication  the carrier of the program's one taskbar entry. A taskbar lists the windows
//          a window manager manages, so with a window manager this is a real mapped window:
//          1 by 1 pixel, undecorated, asked for at (-1, -1), off the screen. Where the
//          window manager keeps windows on the screen it lands in a corner instead, so it
//          has an empty shape (X's Shape extension): no pixel to show and none to click,
//          whatever the window manager does with it; it is also kept below all other
//          windows (_NET_WM_STATE_BELOW). It leads the window group; the other windows are
//          transient for it and skip the taskbar, so its entry is the only one. Without a
//          window manager there is no taskbar either, and it stays unmapped; it is mapped
//          and unmapped as window managers come and go.
#include "platform/x11/x11_backend.h"

#include "platform/x11/x11_backend_impl.h"
#include "platform/x11/x11_canvas.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_properties.h"
#include "platform/x11/x11_window_hints.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>

namespace forms {
namespace {

constexpr long kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr long kSurfaceEvents = ExposureMask | kPointerEvents | KeyPressMask | FocusChangeMask |
                                StructureNotifyMask | PropertyChangeMask;
// Where the application window hides while it is mapped.
constexpr int kOffScreen = -1;

}  // namespace

std::unique_ptr<TBackend> CreateX11Backend(TPosixSystem& system, std::string& error) {
  InstallX11ErrorHandlers();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const char* name = std::getenv("DISPLAY");
    error = name && *name ? std::string("cannot open the X display \"") + name + "\""
                          : "cannot open the X display: DISPLAY is not set";
    return nullptr;
  }
  if (DefaultVisual(display, DefaultScreen(display))->c_class != TrueColor) {
    XCloseDisplay(display);
    error = "the X display offers no TrueColor visual";
    return nullptr;
  }
  return std::make_unique<TX11Backend>(display, system);
}

TX11Backend::TX11Backend(Display* display, TPosixSystem& system)
    : system_(system),
      closer_{display},
      display_(display),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      visual_(DefaultVisual(display, screen_)),
      depth_(DefaultDepth(display, screen_)),
      colormap_(DefaultColormap(display, screen_)),
      gc_(nullptr),
      format_(visual_),
      atoms_(display),
      fonts_(display, screen_, visual_, colormap_) {
  // Copies from the back buffer never need the exposures of hidden parts: it is all there.
  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = XCreateGC(display_, root_, GCGraphicsExposures, &values);
  int shape_event = 0, shape_error = 0;
  shape_ = XShapeQueryExtension(display_, &shape_event, &shape_error);
  randr_monitors_ = HasRandrMonitors(display_);
  // The root's mask is ours alone: the tray's host announcements, the window manager coming
  // and going, and the stacking of other windows all arrive through it.
  XSelectInput(display_, root_, StructureNotifyMask | SubstructureNotifyMask | PropertyChangeMask);
  wm_running_ = DetectWindowManager();
  // The session bus's own address ($DBUS_SESSION_BUS_ADDRESS); the bus is never waited for.
  tray_ = std::make_unique<TX11Trays>(
      display_, screen_, "", system_.ProgramName(),
      [this](uint32_t key, TMouseAction action, TMouseButton button, TPoint at, const TRect& slot) {
        if (sink_) sink_->TrayMouse(key, action, button, at, slot);
      },
      [this](uint32_t key) {
        if (sink_) sink_->TrayLeave(key);
      },
      DesktopPrefersSni(std::getenv("XDG_CURRENT_DESKTOP")));
}

TX11Backend::~TX11Backend() {
  tray_.reset();
  while (!surfaces_.empty()) DestroySurface(surfaces_.begin()->first);
  XFreeGC(display_, gc_);
}

TX11Surface* TX11Backend::Find(TSurfaceId id) {
  auto found = surfaces_.find(id);
  return found == surfaces_.end() ? nullptr : found->second.get();
}

TX11Surface* TX11Backend::FindByWindow(Window window) {
  auto found = by_window_.find(window);
  return found == by_window_.end() ? nullptr : Find(found->second);
}

TX11Surface* TX11Backend::ApplicationSurface() {
  return application_ ? Find(application_) : nullptr;
}

void TX11Backend::CreateSurface(TSurfaceId id, const TSurfaceParams& params) {
  DestroySurface(id);
  auto surface = std::make_unique<TX11Surface>();
  surface->id = id;
  surface->kind = params.kind;
  surface->modal = params.modal;
  surface->origin = params.placement.origin;
  surface->client =
      params.kind == TSurfaceKind::kApplication
          ? TSize{1, 1}
          : TSize{std::max(1, params.placement.client.cx), std::max(1, params.placement.client.cy)};
  if (params.kind == TSurfaceKind::kApplication) {
    application_ = id;
    application_title_ = params.title;
    tray_->SetTitle(params.title);
  }
  surface->window = CreateWindowFor(*surface);
  surface->parent = root_;
  if (params.kind != TSurfaceKind::kMenu) DescribeToWindowManager(*surface, params);
  if (params.kind != TSurfaceKind::kApplication) {
    surface->pictures = std::make_unique<TX11Pictures>(display_, visual_, depth_);
    ResizeBackBuffer(*surface);
  }
  by_window_[surface->window] = id;
  surfaces_[id] = std::move(surface);
}

Window TX11Backend::CreateWindowFor(const TX11Surface& surface) {
  XSetWindowAttributes attrs{};
  unsigned long mask = CWBorderPixel | CWEventMask | CWColormap;
  attrs.border_pixel = 0;
  attrs.colormap = colormap_;
  attrs.event_mask = kSurfaceEvents;
  TPoint at = ToXPoint(surface.origin);
  if (surface.kind == TSurfaceKind::kApplication) {
    at = {kOffScreen, kOffScreen};
    attrs.background_pixel = BlackPixel(display_, screen_);  // never seen: it has no shape
    mask |= CWBackPixel;
  } else {
    // No background: Expose is answered from the back buffer, so the server clearing the
    // window first would only flicker.
    attrs.background_pixmap = None;
    mask |= CWBackPixmap;
  }
  if (surface.kind == TSurfaceKind::kMenu) {
    attrs.override_redirect = True;
    attrs.save_under = True;
    mask |= CWOverrideRedirect | CWSaveUnder;
  }
  Window window = XCreateWindow(display_, root_, at.x, at.y, surface.client.cx, surface.client.cy,
                                0, depth_, InputOutput, visual_, mask, &attrs);
  if (surface.kind == TSurfaceKind::kApplication && shape_) {
    XShapeCombineRectangles(display_, window, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XShapeCombineRectangles(display_, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  }
  return window;
}

void TX11Backend::DescribeToWindowManager(TX11Surface& surface, const TSurfaceParams& params) {
  const bool dialog = surface.kind == TSurfaceKind::kDialog;
  const bool application = surface.kind == TSurfaceKind::kApplication;
  Window owner = 0;
  if (TX11Surface* found = Find(params.owner); found && !application) owner = found->window;
  TX11Surface* leader = ApplicationSurface();
  SetTitleHints(display_, atoms_, surface.window, params.title);
  SetClassHint(display_, surface.window, WindowClass(params));
  // A close of the clock or the taskbar entry runs Exit; a dialog offers none.
  SetMotifHints(display_, atoms_, surface.window, dialog, !dialog);
  TPoint at = application ? TPoint{kOffScreen, kOffScreen} : ToXPoint(surface.origin);
  SetFixedSizeHints(display_, surface.window, at, surface.client);
  SetOwnerHints(display_, surface.window, owner, leader ? leader->window : surface.window);
  SetProcessHints(display_, atoms_, surface.window);
  if (params.icon) SetWindowIcon(surface, *params.icon);
  // A close from the window manager (a key, the taskbar) becomes a request to the core
  // instead of the window manager killing the program.
  Atom protocols[] = {atoms_.wm_delete_window};
  XSetWMProtocols(display_, surface.window, protocols, 1);
  SetAtomsProperty(display_, surface.window, atoms_.net_wm_window_type,
                   {dialog ? atoms_.net_wm_window_type_dialog : atoms_.net_wm_window_type_normal});
  WriteWindowState(surface);
}

// One class for all of the program's windows, named after the application, so that
// taskbars and pagers group them.
std::string TX11Backend::WindowClass(const TSurfaceParams& params) {
  if (!application_title_.empty()) return application_title_;
  return params.title.empty() ? program_invocation_short_name : params.title;
}

void TX11Backend::DestroySurface(TSurfaceId id) {
  TX11Surface* surface = Find(id);
  if (!surface) return;
  if (grabbing_ == id) ReleaseInput();
  if (application_ == id) application_ = 0;
  if (focused_ == surface->window) focused_ = 0;
  if (last_focused_ == surface->window) last_focused_ = 0;
  if (refocus_ == surface->window) refocus_ = 0;
  focus_requests_.Forget(surface->window);
  FreeBackBuffer(*surface);
  surface->pictures.reset();
  XDestroyWindow(display_, surface->window);
  restacked_.erase(surface->window);
  by_window_.erase(surface->window);
  surfaces_.erase(id);
}

void TX11Backend::PlaceSurface(TSurfaceId id, const TPlacement& placement) {
  TX11Surface* surface = Find(id);
  if (!surface) return;
  surface->origin = placement.origin;
  // The application window keeps its hiding place whatever the core thinks of its bounds.
  if (surface->kind == TSurfaceKind::kApplication) return;
  TSize client{std::max(1, placement.client.cx), std::max(1, placement.client.cy)};
  const bool resized = client != surface->client;
  surface->client = client;
  TPoint at = ToXPoint(placement.origin);
  // The size hints first: a window manager holds the window to min = max.
  if (resized && surface->kind != TSurfaceKind::kMenu) {
    SetFixedSizeHints(display_, surface->window, at, client);
  }
  NoteOwnPlacement(*surface);
  XMoveResizeWindow(display_, surface->window, at.x, at.y, client.cx, client.cy);
  if (resized) ResizeBackBuffer(*surface);
}

void TX11Backend::SetSurfaceTitle(TSurfaceId id, const std::string& title) {
  TX11Surface* surface = Find(id);
  if (!surface) return;
  SetTitleHints(display_, atoms_, surface->window, title);
  if (id != application_) return;
  application_title_ = title;
  tray_->SetTitle(title);
  for (auto& [other_id, other] : surfaces_) {
    if (other->kind != TSurfaceKind::kMenu) SetClassHint(display_, other->window, title);
  }
}

void TX11Backend::SetSurfaceIcon(TSurfaceId id, const TPixels& icon) {
  TX11Surface* surface = Find(id);
  if (!surface || surface->kind == TSurfaceKind::kMenu) return;
  SetWindowIcon(*surface, icon);
}

// Each window keeps the pixmaps of its own icon, which its hints name, and lets the last
// icon's go once the hints name the new one.
void TX11Backend::SetWindowIcon(TX11Surface& surface, const TPixels& icon) {
  if (icon.Empty()) return;
  auto pictures = std::make_unique<TX11Pictures>(display_, visual_, depth_, 1);
  SetIconHints(display_, atoms_, surface.window, icon, pictures->Get(icon));
  surface.icon = std::move(pictures);
}

// A new back buffer of the client size, keeping what the old one held.
void TX11Backend::ResizeBackBuffer(TX11Surface& surface) {
  Pixmap back =
      XCreatePixmap(display_, surface.window, surface.client.cx, surface.client.cy, depth_);
  XSetForeground(display_, gc_, BlackPixel(display_, screen_));
  XFillRectangle(display_, back, gc_, 0, 0, surface.client.cx, surface.client.cy);
  if (surface.back != None) {
    XCopyArea(display_, surface.back, back, gc_, 0, 0, surface.client.cx, surface.client.cy, 0, 0);
    XFreePixmap(display_, surface.back);
  }
  surface.back = back;
  surface.text_clip.reset();
  if (surface.draw) {
    XftDrawChange(surface.draw, back);
  } else {
    surface.draw = XftDrawCreate(display_, back, visual_, colormap_);
  }
}

void TX11Backend::FreeBackBuffer(TX11Surface& surface) {
  if (surface.draw) XftDrawDestroy(surface.draw);
  if (surface.back != None) XFreePixmap(display_, surface.back);
  surface.draw = nullptr;
  surface.back = None;
}

void TX11Backend::PaintSurface(TSurfaceId id, const TRect& area,
                               const std::function<void(TCanvas&)>& paint) {
  TX11Surface* surface = Find(id);
  if (!surface || surface->back == None) return;
  TRect visible = area.Intersect(TRect::FromSize(0, 0, surface->client.cx, surface->client.cy));
  if (visible.Empty()) return;
  {
    TX11Canvas canvas({display_, gc_, surface->back, surface->draw, surface->text_clip, fonts_,
                       *surface->pictures, format_},
                      visible);
    paint(canvas);
  }
  XCopyArea(display_, surface->back, surface->window, gc_, visible.left, visible.top,
            visible.Width(), visible.Height(), visible.left, visible.top);
}

void TX11Backend::GrabInput(TSurfaceId id) {
  TX11Surface* surface = Find(id);
  if (!surface) return;
  grabbing_ = id;
  // Another client may still hold a grab for a moment (a window manager's key binding), so
  // try for a while, as popup programs do.
  constexpr int kAttempts = 100;
  constexpr int kPauseMs = 2;
  bool pointer = false;
  bool keyboard = false;
  for (int attempt = 0; attempt < kAttempts && !(pointer && keyboard); ++attempt) {
    if (attempt > 0) poll(nullptr, 0, kPauseMs);
    if (!pointer) {
      pointer = XGrabPointer(display_, surface->window, False, kPointerEvents, GrabModeAsync,
                             GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
    if (!keyboard) {
      keyboard = XGrabKeyboard(display_, surface->window, False, GrabModeAsync, GrabModeAsync,
                               CurrentTime) == GrabSuccess;
    }
  }
}

void TX11Backend::ReleaseInput() {
  if (!grabbing_) return;
  grabbing_ = 0;
  XUngrabPointer(display_, CurrentTime);
  XUngrabKeyboard(display_, CurrentTime);
  XFlush(display_);
}

TSize TX11Backend::ScreenSize() {
  return {DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
}

TTextExtent TX11Backend::MeasureText(const TFontRequest& font, std::string_view text) {
  return fonts_.Measure(font, text);
}

bool TX11Backend::MeasureGlyphs(const TFontRequest& font, std::string_view text,
                                std::span<TGlyphExtent> glyphs) {
  return fonts_.Glyphs(fonts_.Face(font), text, glyphs);
}

void TX11Backend::TraySet(uint32_t icon_key, const TSharedPixels& icon) {
  tray_->Set(icon_key, icon);
}

void TX11Backend::TraySetTip(uint32_t icon_key, const std::string& tip) {
  tray_->SetTip(icon_key, tip);
}

void TX11Backend::TrayRemove(uint32_t icon_key) {
  tray_->Remove(icon_key);
}

}  // namespace forms
