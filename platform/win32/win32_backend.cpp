// The Windows backend: how the program's surfaces become windows.
//
// kApplication  an unowned popup of no size, shown without activation: it carries the
//          program's one taskbar button, with the application's title and icon, and owns
//          every other window, which so has no button of its own.
// kPopup   a borderless popup, placed exactly where asked.
// kDialog  a popup with a caption and a dialog frame but no system menu, so no title-bar
//          buttons; its bounds are the outer bounds, the frame's top-left lands on them.
// kMenu    a topmost tool window that never activates: the core's own menus and tooltips.
//
// Every window paints from a back buffer of its own; the core paints into the buffer, which
// then goes to the screen, and WM_PAINT copies from it.
#include "platform/win32/win32_backend.h"

#include <algorithm>

#include "platform/win32/win32_backend_impl.h"

namespace forms {
namespace {

constexpr char kClassName[] = "QuorvelWindow";
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* backend = reinterpret_cast<TWin32Backend*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  return backend ? backend->OnMessage(hwnd, msg, wparam, lparam)
                 : DefWindowProcA(hwnd, msg, wparam, lparam);
}

DWORD StyleOf(TSurfaceKind kind) {
  switch (kind) {
    case TSurfaceKind::kApplication:
      // The system menu and the minimise box are the taskbar button's menu.
      return WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
    case TSurfaceKind::kDialog:
      return kDialogStyle;
    case TSurfaceKind::kPopup:
    case TSurfaceKind::kMenu:
      return WS_POPUP | WS_CLIPCHILDREN;
  }
  return WS_POPUP;
}

DWORD ExStyleOf(TSurfaceKind kind) {
  switch (kind) {
    case TSurfaceKind::kDialog:
      return kDialogExStyle;
    case TSurfaceKind::kMenu:
      return WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    default:
      return 0;
  }
}

}  // namespace

std::unique_ptr<TBackend> CreateWin32Backend(TWin32System& system, std::string& error) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  // No CS_DBLCLKS: the core tells double clicks itself, from plain presses.
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  ATOM atom = RegisterClassExA(&wc);
  if (!atom) {
    error = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  return std::make_unique<TWin32Backend>(system, instance, atom);
}

TWin32Backend::TWin32Backend(TWin32System& system, HINSTANCE instance, ATOM window_class)
    : system_(system),
      instance_(instance),
      class_(window_class),
      native_calls_(MakeWin32NativeCalls(*this)) {}

TWin32Backend::~TWin32Backend() {
  // Owned windows go with their owner: the others first, the application window last.
  std::vector<TSurfaceId> owned;
  for (const auto& [id, surface] : surfaces_) {
    if (id != application_) owned.push_back(id);
  }
  for (TSurfaceId id : owned) DestroySurface(id);
  if (application_) DestroySurface(application_);
  UnregisterClassA(MAKEINTATOM(class_), instance_);
}

TWin32Surface* TWin32Backend::Find(TSurfaceId id) {
  auto found = surfaces_.find(id);
  return found == surfaces_.end() ? nullptr : found->second.get();
}

TWin32Surface* TWin32Backend::FindByWindow(HWND hwnd) {
  auto found = by_window_.find(hwnd);
  return found == by_window_.end() ? nullptr : Find(found->second);
}

HWND TWin32Backend::NativeWindow(uint32_t handle) {
  TWin32Surface* surface = Find(handle);
  return surface ? surface->hwnd : nullptr;
}

RECT TWin32Backend::OuterRect(const TWin32Surface& surface, TPoint origin, TSize client) const {
  RECT r{0, 0, client.cx, client.cy};
  if (surface.kind == TSurfaceKind::kDialog)
    AdjustWindowRectEx(&r, kDialogStyle, FALSE, kDialogExStyle);
  return {origin.x, origin.y, origin.x + (r.right - r.left), origin.y + (r.bottom - r.top)};
}

void TWin32Backend::CreateSurface(TSurfaceId id, const TSurfaceParams& params) {
  DestroySurface(id);
  auto surface = std::make_unique<TWin32Surface>();
  surface->id = id;
  surface->kind = params.kind;
  surface->origin = params.placement.origin;
  const bool application = params.kind == TSurfaceKind::kApplication;
  surface->client = application ? TSize{0, 0}
                                : TSize{std::max(1, params.placement.client.cx),
                                        std::max(1, params.placement.client.cy)};
  if (application) application_ = id;
  if (!application) surface->back.Resize(surface->client);
  HWND owner = nullptr;
  if (!application) {
    TWin32Surface* found = Find(params.owner);
    if (!found) found = ApplicationSurface();
    if (found) owner = found->hwnd;
  }
  RECT outer = OuterRect(*surface, surface->origin, surface->client);
  TWin32Surface* made = surface.get();
  surfaces_[id] = std::move(surface);
  {
    TOwnFocusCall own(focus_requests_);
    ++placing_;
    made->hwnd =
        CreateWindowExA(ExStyleOf(params.kind), MAKEINTATOM(class_), params.title.c_str(),
                        StyleOf(params.kind), outer.left, outer.top, outer.right - outer.left,
                        outer.bottom - outer.top, owner, nullptr, instance_, this);
    --placing_;
  }
  if (!made->hwnd) {
    surfaces_.erase(id);
    if (application) application_ = 0;
    return;
  }
  by_window_[made->hwnd] = id;
  if (params.icon) SetSurfaceIcon(id, *params.icon);
}

void TWin32Backend::DestroySurface(TSurfaceId id) {
  TWin32Surface* surface = Find(id);
  if (!surface) return;
  if (grabbing_ == id) ReleaseInput();
  if (focused_ == id) focused_ = 0;
  if (application_ == id) application_ = 0;
  focus_requests_.Forget(id);
  reports_.Forget(id);
  HWND hwnd = surface->hwnd;
  by_window_.erase(hwnd);
  surfaces_.erase(id);
  TOwnFocusCall own(focus_requests_);
  DestroyWindow(hwnd);
}

void TWin32Backend::PlaceSurface(TSurfaceId id, const TPlacement& placement) {
  TWin32Surface* surface = Find(id);
  if (!surface) return;
  surface->origin = placement.origin;
  if (surface->kind != TSurfaceKind::kApplication) {
    surface->client = {std::max(1, placement.client.cx), std::max(1, placement.client.cy)};
    surface->back.Resize(surface->client);
  }
  RECT outer = OuterRect(*surface, surface->origin, surface->client);
  TOwnFocusCall own(focus_requests_);
  ++placing_;
  SetWindowPos(surface->hwnd, nullptr, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  --placing_;
}

void TWin32Backend::SetSurfaceTitle(TSurfaceId id, const std::string& title) {
  if (TWin32Surface* surface = Find(id)) SetWindowTextA(surface->hwnd, title.c_str());
}

void TWin32Backend::SetSurfaceIcon(TSurfaceId id, const TPixels& icon) {
  TWin32Surface* surface = Find(id);
  HICON native = icons_.Get(icon);
  if (!surface || !native || surface->kind == TSurfaceKind::kMenu) return;
  SendMessageA(surface->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(native));
  SendMessageA(surface->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(native));
}

void TWin32Backend::PaintSurface(TSurfaceId id, const TRect& area,
                                 const std::function<void(TCanvas&)>& paint) {
  TWin32Surface* surface = Find(id);
  if (!surface || !surface->back.Dc()) return;
  TRect visible = area.Intersect(TRect::FromSize(0, 0, surface->client.cx, surface->client.cy));
  if (visible.Empty()) return;
  {
    TWin32Canvas canvas(surface->back, fonts_, visible);
    paint(canvas);
  }
  if (!IsWindowVisible(surface->hwnd)) return;
  HDC dc = GetDC(surface->hwnd);
  BitBlt(dc, visible.left, visible.top, visible.Width(), visible.Height(), surface->back.Dc(),
         visible.left, visible.top, SRCCOPY);
  ReleaseDC(surface->hwnd, dc);
}

TTextExtent TWin32Backend::MeasureText(const TFontRequest& font, std::string_view text) {
  return fonts_.Measure(font, text);
}

bool TWin32Backend::MeasureGlyphs(const TFontRequest& font, std::string_view text,
                                  std::span<TGlyphExtent> glyphs) {
  return fonts_.Glyphs(font, text, glyphs);
}

TRect TWin32Backend::DialogFrame() {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, kDialogStyle, FALSE, kDialogExStyle);
  return {-r.left, -r.top, r.right, r.bottom};
}

// The screen reaches from the origin of the primary monitor to the far edges of all of them;
// a monitor left of or above the primary lies outside it, where the core cuts it off.
TSize TWin32Backend::ScreenSize() {
  return {GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* monitors = reinterpret_cast<std::vector<TRect>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  TRect r{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
  if (info.dwFlags & MONITORINFOF_PRIMARY) {
    monitors->insert(monitors->begin(), r);
  } else {
    monitors->push_back(r);
  }
  return TRUE;
}

}  // namespace

std::vector<TRect> TWin32Backend::Monitors() {
  std::vector<TRect> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

}  // namespace forms
