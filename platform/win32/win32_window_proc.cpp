// The window procedure: Windows' messages become the core's reports, queued until the wait
// hands them on (Windows sends many of them inside the program's own calls, where the core
// must hear nothing). Also the wait, and the native modal loops, in which the core's timers
// are driven from WM_TIMER, which every loop of Windows dispatches.
#include <windowsx.h>

#include <algorithm>

#include "platform/core/scope_exit.h"
#include "platform/win32/win32_backend_impl.h"
#include "platform/win32/win32_native_parts.h"

namespace forms {
namespace {

constexpr UINT_PTR kTurnTimer = 1;
// A flood of messages is handled a part at a time, so that the core's timers come between.
constexpr int kMostMessagesAWait = 256;

TKey KeyFor(WPARAM vk) {
  switch (vk) {
    case VK_ESCAPE:
      return TKey::kEscape;
    case VK_RETURN:
      return TKey::kEnter;
    case VK_UP:
      return TKey::kUp;
    case VK_DOWN:
      return TKey::kDown;
    case VK_LEFT:
      return TKey::kLeft;
    case VK_RIGHT:
      return TKey::kRight;
    case VK_TAB:
      return (GetKeyState(VK_SHIFT) & 0x8000) ? TKey::kBackTab : TKey::kTab;
    case VK_SPACE:
      return TKey::kSpace;
    default:
      return TKey::kOther;
  }
}

// The messages programs and the shell define for a window of theirs (a tray icon's callback).
bool IsProgramMessage(UINT msg) {
  return msg >= WM_USER && msg <= 0xBFFF;
}

}  // namespace

void TWin32Backend::WaitForEvents(int timeout_ms) {
  Pump();
  if (reports_.Empty() && timeout_ms != 0 && system_.WaitForInput(timeout_ms)) Pump();
  if (sink_) reports_.Deliver(*sink_);
}

void TWin32Backend::Pump() {
  MSG message;
  for (int i = 0; i < kMostMessagesAWait && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    DispatchMessageA(&message);
  }
}

void TWin32Backend::RunNativeModal(const std::function<void()>& call) {
  EnterNativeLoop();
  TScopeExit leave([this] { LeaveNativeLoop(); });
  call();
}

// The first turn comes as soon as the loop runs; each turn sets the timer for the next.
void TWin32Backend::EnterNativeLoop() {
  TWin32Surface* application = ApplicationSurface();
  if (native_loops_++ == 0 && application) {
    SetTimer(application->hwnd, kTurnTimer, USER_TIMER_MINIMUM, nullptr);
  }
}

void TWin32Backend::LeaveNativeLoop() {
  TWin32Surface* application = ApplicationSurface();
  if (--native_loops_ == 0 && application) KillTimer(application->hwnd, kTurnTimer);
}

void TWin32Backend::TakeTurn() {
  TWin32Surface* application = ApplicationSurface();
  if (!application) return;
  const int next = native_loops_ > 0 && sink_ ? sink_->Turn() : -1;
  if (next == TBackendEvents::kTurnEnded) CloseNativeLoops();
  if (next < 0) {
    KillTimer(application->hwnd, kTurnTimer);
  } else {
    SetTimer(application->hwnd, kTurnTimer, UINT(std::max<int>(next, USER_TIMER_MINIMUM)), nullptr);
  }
}

LRESULT TWin32Backend::OnMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  TWin32Surface* surface = FindByWindow(hwnd);
  // Messages of a window being made, before its handle is known, or being destroyed.
  if (!surface) return DefWindowProcA(hwnd, msg, wparam, lparam);
  return OnSurfaceMessage(*surface, msg, wparam, lparam);
}

LRESULT TWin32Backend::OnSurfaceMessage(TWin32Surface& surface, UINT msg, WPARAM wparam,
                                        LPARAM lparam) {
  TWin32Report report;
  report.surface = surface.id;
  switch (msg) {
    case WM_TIMER:
      if (wparam != kTurnTimer || surface.id != application_) break;
      TakeTurn();
      return 0;
    case WM_PAINT:
      OnPaint(surface);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the back buffer covers it all
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      OnMouse(surface, msg, lparam);
      return 0;
    case WM_MOUSEACTIVATE:
      if (surface.kind == TSurfaceKind::kMenu) return MA_NOACTIVATE;
      break;
    case WM_KEYDOWN:
      report.kind = TWin32Report::Kind::kKey;
      report.key = KeyFor(wparam);
      if (grabbing_) report.surface = grabbing_;
      reports_.Add(report);
      return 0;
    case WM_SETFOCUS:
      focused_ = surface.id;
      // Only what comes from the queue can be the user's or the system's doing: a focus
      // moved inside a call of the program's (the backend's, or a native window call of the
      // program's own) is its own.
      if (surface.kind != TSurfaceKind::kMenu && focus_requests_.News(surface.id) &&
          dispatching_ > 0) {
        report.kind = TWin32Report::Kind::kFocus;
        reports_.Add(report);
      }
      return 0;
    case WM_KILLFOCUS:
      if (focused_ == surface.id) focused_ = 0;
      return 0;
    case WM_ACTIVATEAPP:
      // Another program's window took the focus: what was asked is past, and the next focus
      // on ours is news again.
      if (!wparam) focus_requests_.Clear();
      break;
    case WM_CLOSE:
      report.kind = TWin32Report::Kind::kClose;
      reports_.Add(report);
      return 0;
    case WM_WINDOWPOSCHANGED:
      OnPositionChanged(surface, *reinterpret_cast<const WINDOWPOS*>(lparam));
      break;  // on to DefWindowProc, which sends WM_SIZE and WM_MOVE
    case WM_SIZE:
      if ((wparam == SIZE_MINIMIZED) != surface.iconic) {
        surface.iconic = wparam == SIZE_MINIMIZED;
        report.kind = TWin32Report::Kind::kIconic;
        report.iconic = surface.iconic;
        reports_.Add(report);
      }
      return 0;
    case WM_ENTERSIZEMOVE:
      // The user drags a dialog by its caption: Windows' own loop runs until the drop.
      EnterNativeLoop();
      break;
    case WM_EXITSIZEMOVE:
      LeaveNativeLoop();
      break;
    default:
      if (IsProgramMessage(msg)) {
        report.kind = TWin32Report::Kind::kMessage;
        report.msg = msg;
        report.wparam = wparam;
        report.lparam = lparam;
        reports_.Add(report);
        return 0;
      }
      break;
  }
  return DefWindowProcA(surface.hwnd, msg, wparam, lparam);
}

// A press holds the pointer for its window until every button is up, unless a menu holds it.
void TWin32Backend::OnMouse(TWin32Surface& surface, UINT msg, LPARAM lparam) {
  POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ClientToScreen(surface.hwnd, &at);
  TWin32Report report;
  report.kind = TWin32Report::Kind::kMouse;
  report.surface = surface.id;
  report.point = {at.x, at.y};
  switch (msg) {
    case WM_MOUSEMOVE:
      report.action = TMouseAction::kMove;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      report.action = TMouseAction::kPress;
      if (!grabbing_) SetCapture(surface.hwnd);
      break;
    default:
      report.action = TMouseAction::kRelease;
      break;
  }
  report.button = msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP   ? TMouseButton::mbRight
                  : msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP ? TMouseButton::mbMiddle
                                                                 : TMouseButton::mbLeft;
  if (report.action == TMouseAction::kRelease && !grabbing_ &&
      !(GetKeyState(VK_LBUTTON) & 0x8000) && !(GetKeyState(VK_RBUTTON) & 0x8000) &&
      !(GetKeyState(VK_MBUTTON) & 0x8000)) {
    ReleaseCapture();
  }
  reports_.Add(report);
}

// A move the program did not make itself, which comes from the queue: the user dragged a
// dialog by its caption (Windows' move loop runs inside the dispatch of the press).
void TWin32Backend::OnPositionChanged(TWin32Surface& surface, const WINDOWPOS& position) {
  if (placing_ > 0 || dispatching_ == 0 || (position.flags & SWP_NOMOVE) || surface.iconic ||
      IsIconic(surface.hwnd) || surface.kind == TSurfaceKind::kApplication) {
    return;
  }
  TPoint now{position.x, position.y};
  if (now == surface.origin) return;
  surface.origin = now;
  TWin32Report report;
  report.kind = TWin32Report::Kind::kMoved;
  report.surface = surface.id;
  report.point = now;
  reports_.Add(report);
}

void TWin32Backend::OnPaint(TWin32Surface& surface) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(surface.hwnd, &paint);
  if (dc && surface.back.Dc()) {
    const RECT& r = paint.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, surface.back.Dc(), r.left, r.top,
           SRCCOPY);
  }
  EndPaint(surface.hwnd, &paint);
}

}  // namespace forms
