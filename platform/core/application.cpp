#include "platform/core/application.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <typeinfo>

#include "platform/core/exception.h"
#include "platform/core/timer.h"

namespace forms {

TApplication* Application = nullptr;

namespace {

constexpr int kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

std::string DemangledName(const std::exception& e) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
  std::string full = (status == 0 && name) ? name.get() : typeid(e).name();
  auto colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace

TApplication::TApplication(TBackend& backend)
    : TComponent(nullptr), backend_(backend), windows_(backend) {
  Application = this;
  backend_.SetEventSink(this);
  TSize screen = backend_.ScreenSize();
  TSurfaceParams params;
  params.kind = TSurfaceKind::kApplication;
  params.placement = {{screen.cx / 2, screen.cy / 2}, {0, 0}};
  backend_.CreateSurface(kApplicationHandle, params);
  backend_.ShowSurface(kApplicationHandle, false);
}

TApplication::~TApplication() {
  // Forms and timers report to the application as they go, so they go first.
  tray_input_.reset();
  DestroyComponents();
  backend_.SetEventSink(nullptr);
  backend_.DestroySurface(kApplicationHandle);
  if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  backend_.SetSurfaceTitle(kApplicationHandle, title);
}

void TApplication::FinishCreate(TWindow* form, const char* description) {
  bool first = !main_form_;
  if (first) main_form_ = form;
  form->ReadDescription(description);
  // The program's icon is its main window's: the taskbar entry shows it.
  if (first && !form->TaskbarIcon().Empty()) {
    backend_.SetSurfaceIcon(kApplicationHandle, form->TaskbarIcon());
  }
  Guard([form] { form->Created(); });
}

void TApplication::Run() {
  if (main_form_ && main_form_->VisibleOnStart()) main_form_->Show();
  while (!terminated_) HandleOneMessage(true);
}

bool TApplication::EndedFromOutside() {
  if (System().TakeEndRequest()) PostQuitMessage(0);
  return terminated_;
}

void TApplication::PostQuitMessage(int exit_code) {
  terminated_ = true;
  exit_code_ = exit_code;
}

void TApplication::ProcessMessages() {
  while (HandleOneMessage(false)) {
  }
  PaintPending();
}

void TApplication::ModalLoop(const std::function<bool()>& done) {
  while (!done() && !terminated_) HandleOneMessage(true);
}

void TApplication::PostMessage(HWND hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  TQueued q;
  q.kind = TQueued::Kind::kPosted;
  q.message = {hwnd, msg, wparam, lparam};
  Enqueue(std::move(q));
}

void TApplication::PostCall(std::function<void()> call) {
  TQueued q;
  q.kind = TQueued::Kind::kCall;
  q.call = std::move(call);
  Enqueue(std::move(q));
}

void TApplication::Enqueue(TQueued item) {
  queue_.push_back(std::move(item));
}

bool TApplication::HandleOneMessage(bool wait) {
  if (EndedFromOutside()) return false;
  if (queue_.empty()) QueueDueTimers();
  if (queue_.empty()) {
    // Painting waits until nothing else is due, so one repaint covers every change.
    PaintPending();
    backend_.WaitForEvents(wait ? MsUntilNextTimer() : 0);
    if (EndedFromOutside()) return false;
    QueueDueTimers();
    if (queue_.empty()) return false;
  }
  TQueued item = std::move(queue_.front());
  queue_.pop_front();
  Guard([&] { DispatchQueued(item); });
  return true;
}

void TApplication::PaintPending() {
  for (TWindow* w : windows_.All()) {
    if (!w->Visible() || !w->SurfaceCreated() || w->InvalidArea().Empty()) continue;
    TRect area = w->InvalidArea();
    // Two pointers: the call fits in the function object itself, so a paint allocates nothing.
    backend_.PaintSurface(w->Handle(), area, [w, &area](TCanvas& c) { w->PaintArea(c, area); });
  }
}

void TApplication::AddTimer(TTimer* timer) {
  timers_.push_back(timer);
}

void TApplication::RemoveTimer(TTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
  queue_.erase_if([timer](const TQueued& q) { return q.timer == timer; });
}

// A stopped timer has no deadline (TTimer sees to that), so none of its ticks is queued
// again; the one already queued goes here, so that none runs after the stop.
void TApplication::TimerChanged(TTimer* timer) {
  if (timer->Enabled()) return;
  queue_.erase_if([timer](const TQueued& q) { return q.timer == timer; });
  timer->SetTickQueued(false);
}

void TApplication::QueueDueTimers() {
  int64_t now = System().MonotonicMs();
  for (TTimer* t : timers_) {
    if (t->Deadline() < 0 || now < t->Deadline() || t->TickQueued()) continue;
    // Keep the cadence unless the loop fell a whole interval behind.
    int64_t next = t->Deadline() + t->Interval();
    t->SetDeadline(next > now ? next : now + t->Interval());
    t->SetTickQueued(true);
    TQueued q;
    q.kind = TQueued::Kind::kTick;
    q.timer = t;
    Enqueue(std::move(q));
  }
}

int TApplication::MsUntilNextTimer() const {
  int64_t now = System().MonotonicMs();
  int64_t best = -1;
  for (const TTimer* t : timers_) {
    if (t->Deadline() < 0 || t->TickQueued()) continue;
    int64_t wait = std::max<int64_t>(0, t->Deadline() - now);
    if (best < 0 || wait < best) best = wait;
  }
  return int(best);
}

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TApplication::ShowException(const std::exception& e) {
  // The full stop is always added, even after a message that has one.
  ShowErrorBox(kApplicationHandle, std::string(e.what()) + ".", title_);
}

void TApplication::ShowFatalError(const std::exception& e) {
  const void* address = nullptr;
  if (auto* own = dynamic_cast<const Exception*>(&e)) address = own->Address();
  std::string module = System().ProgramName();
  uintptr_t offset = System().ModuleOffset(address);
  char where[32];
  std::snprintf(where, sizeof where, "%08lX", static_cast<unsigned long>(offset));
  std::string text = "Exception " + DemangledName(e) + " in module " + module + " at " + where +
                     ".\n" + e.what() + ".";
  std::fprintf(stderr, "%s: %s\n", module.c_str(), text.c_str());
  ShowErrorBox(0, text, "Application Error");
}

void TApplication::ShowErrorBox(HWND, const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void TApplication::DispatchQueued(TQueued& item) {
  switch (item.kind) {
    case TQueued::Kind::kTick:
      item.timer->SetTickQueued(false);
      if (item.timer->OnTimer) item.timer->OnTimer(item.timer);
      break;
    case TQueued::Kind::kMouse:
      DispatchMouse(item);
      break;
    case TQueued::Kind::kKey:
      if (grabber_) {
        grabber_->GrabbedKey(item.key);
      } else if (TWindow* f = windows_.Focused(); f && f->Enabled()) {
        f->KeyDown(item.key);
      }
      break;
    case TQueued::Kind::kFocus:
      if (item.surface == kApplicationHandle) {
        TaskbarActivated();
      } else {
        windows_.FocusIn(item.surface);
      }
      break;
    case TQueued::Kind::kIconic:
      windows_.SetIconic(item.surface, item.iconic);
      // With none of the program's windows on the screen, its taskbar entry stays the active
      // one, and a taskbar asks to minimise it at a click; the user means to bring it back.
      if (item.surface == kApplicationHandle && item.iconic && !AnyFormVisible()) {
        TaskbarActivated();
      }
      break;
    case TQueued::Kind::kClose: {
      // Closing the taskbar entry closes the program's main window.
      TWindow* f =
          item.surface == kApplicationHandle ? main_form_ : windows_.FindWindow(item.surface);
      if (f && f->Enabled()) f->CloseRequested();
      break;
    }
    case TQueued::Kind::kMoved:
      if (TWindow* f = windows_.FindWindow(item.surface)) f->PlacedBySystem(item.point);
      break;
    case TQueued::Kind::kTray:
      // Whatever the window manager did with the windows, a press on the icon brings them
      // back.
      if (item.action == TMouseAction::kPress) windows_.RestoreIconic();
      if (tray_input_) {
        tray_input_->PointerInput(item.icon_key, item.action, item.button, item.point, item.icon,
                                  (item.shift & ssDouble) != 0);
      }
      break;
    case TQueued::Kind::kTrayLeave:
      if (tray_input_) tray_input_->PointerLeft(item.icon_key);
      break;
    case TQueued::Kind::kPosted:
      if (TWindow* f = windows_.FindWindow(item.message.hwnd)) f->Dispatch(item.message);
      break;
    case TQueued::Kind::kCall:
      item.call();
      break;
  }
}

void TApplication::TaskbarActivated() {
  windows_.RestoreIconic();
  // The taskbar entry hands the focus on to the form that had it last.
  if (TWindow* f = windows_.LastForm(); f && f->Visible() && f->Enabled()) windows_.Activate(f);
  if (OnTaskbarActivate) OnTaskbarActivate(this);
}

bool TApplication::AnyFormVisible() const {
  for (const TWindow* f : windows_.All()) {
    if (f->Role() == TWindowRole::kForm && f->Visible()) return true;
  }
  return false;
}

void TApplication::DispatchMouse(const TQueued& item) {
  if (grabber_) {
    grabber_->GrabbedMouse(item.action, item.button, item.point);
    return;
  }
  TWindow* form = windows_.CaptureForm();
  if (!form) form = windows_.FindWindow(item.surface);
  if (!form || !form->TakesFocus() || !form->Visible()) return;
  if (!form->Enabled()) {
    if (item.action == TMouseAction::kPress) windows_.BringModalToFront();
    return;
  }
  // A press that focuses the window comes after the window system's report of that focus,
  // so the window's activation has run, and may have hidden it.
  form->MouseInput(item.action, item.button, item.point, item.shift);
}

TApplication::TQueued TApplication::PointerReport(TQueued::Kind kind, uint32_t source,
                                                  TMouseAction action, TMouseButton button,
                                                  TPoint point, TLastPress& last) {
  TQueued q = Report(kind, source);
  q.action = action;
  q.button = button;
  q.point = point;
  if (action != TMouseAction::kPress) return q;
  int64_t now = System().MonotonicMs();
  bool is_double = last.source == source && last.button == button &&
                   now - last.time <= kDoubleClickMs &&
                   std::abs(last.at.x - point.x) <= kDoubleClickSlop &&
                   std::abs(last.at.y - point.y) <= kDoubleClickSlop;
  if (is_double) {
    q.shift |= ssDouble;
    last.time = -1000000;  // a third press starts a new click
  } else {
    last = {source, button, point, now};
  }
  return q;
}

// Backend reports become queued messages; they are handled by whichever loop runs next.

void TApplication::MouseInput(TSurfaceId surface, TMouseAction action, TMouseButton button,
                              TPoint screen) {
  Enqueue(PointerReport(TQueued::Kind::kMouse, surface, action, button, screen, last_press_));
}

TApplication::TQueued TApplication::Report(TQueued::Kind kind, TSurfaceId surface) {
  TQueued q;
  q.kind = kind;
  q.surface = surface;
  return q;
}

void TApplication::KeyInput(TSurfaceId surface, TKey key) {
  TQueued q = Report(TQueued::Kind::kKey, surface);
  q.key = key;
  Enqueue(std::move(q));
}

void TApplication::FocusIn(TSurfaceId surface) {
  Enqueue(Report(TQueued::Kind::kFocus, surface));
}

void TApplication::CloseRequest(TSurfaceId surface) {
  Enqueue(Report(TQueued::Kind::kClose, surface));
}

void TApplication::Iconified(TSurfaceId surface, bool iconic) {
  TQueued q = Report(TQueued::Kind::kIconic, surface);
  q.iconic = iconic;
  Enqueue(std::move(q));
}

void TApplication::Moved(TSurfaceId surface, TPoint outer_top_left) {
  TQueued q = Report(TQueued::Kind::kMoved, surface);
  q.point = outer_top_left;
  Enqueue(std::move(q));
}

void TApplication::TrayMouse(uint32_t icon_key, TMouseAction action, TMouseButton button,
                             TPoint screen, const TRect& icon) {
  TQueued q =
      PointerReport(TQueued::Kind::kTray, icon_key, action, button, screen, last_tray_press_);
  q.icon_key = icon_key;
  q.icon = icon;
  Enqueue(std::move(q));
}

void TApplication::WindowMessage(TSurfaceId surface, uint32_t msg, uintptr_t wparam,
                                 intptr_t lparam) {
  PostMessage(surface, msg, wparam, lparam);
}

// Never the backend's wait: the window system's own loop is the one that waits.
int TApplication::Turn() {
  if (EndedFromOutside()) return kTurnEnded;
  QueueDueTimers();
  while (!queue_.empty() && !terminated_) {
    TQueued item = std::move(queue_.front());
    queue_.pop_front();
    Guard([&] { DispatchQueued(item); });
    if (queue_.empty()) QueueDueTimers();
  }
  PaintPending();
  return terminated_ ? kTurnEnded : MsUntilNextTimer();
}

void TApplication::TrayLeave(uint32_t icon_key) {
  TQueued q = Report(TQueued::Kind::kTrayLeave, 0);
  q.icon_key = icon_key;
  Enqueue(std::move(q));
}

}  // namespace forms
