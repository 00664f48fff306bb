// The application object: the program's title and window, the forms, the message loop with
// its timers, modal loops, and the exception boundary around every handler.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/component.h"
#include "platform/core/fifo.h"
#include "platform/core/message.h"
#include "platform/core/tray.h"
#include "platform/core/window.h"
#include "platform/core/window_list.h"

namespace forms {

class TTimer;

// What wants every pointer and key event while it runs (an open popup menu).
class TInputGrabber {
 public:
  virtual ~TInputGrabber() = default;
  virtual void GrabbedMouse(TMouseAction action, TMouseButton button, TPoint screen) = 0;
  virtual void GrabbedKey(TKey key) = 0;
};

class TApplication : public TComponent, private TBackendEvents {
 public:
  explicit TApplication(TBackend& backend);
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);
  // The program's own window: owner of the forms, carrier of the taskbar entry.
  HWND Handle() const { return kApplicationHandle; }
  TWindow* MainForm() const { return main_form_; }
  TBackend& Backend() { return backend_; }
  // The operating system the program runs on.
  TSystem& System() const { return backend_.System(); }
  TWindowList& Windows() { return windows_; }

  // Creates a form: constructs it, reads its description, then runs its OnCreate inside
  // the exception boundary. The first form created is the main form. Failures outside
  // OnCreate propagate to the caller.
  template <typename T>
  void CreateForm(T*& reference);

  // Shows the main form, then runs the message loop until a quit request.
  void Run();
  void PostQuitMessage(int exit_code);
  bool Terminated() const { return terminated_; }
  int ExitCode() const { return exit_code_; }

  // Dispatches everything already due without waiting (for tests).
  void ProcessMessages();
  // Runs messages until `done` says so or the program is asked to quit.
  void ModalLoop(const std::function<bool()>& done);
  void PostMessage(HWND hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  // Runs the call from the message loop, after the message in hand (menu commands).
  void PostCall(std::function<void()> call);

  // The exception boundary: runs the handler; what it throws is shown in the error box.
  void Guard(const std::function<void()>& handler);
  void ShowException(const std::exception& e);
  // The last box for a failure that no handler caught; the caller ends with exit code 1.
  void ShowFatalError(const std::exception& e);
  // Shows a failure to the user. The core has no boxes of its own: it writes to stderr, and
  // the library's application object (TGuiApplication) shows a message box.
  virtual void ShowErrorBox(HWND owner, const std::string& text, const std::string& caption);

  // Timers register themselves; the loop turns their deadlines into ticks.
  void AddTimer(TTimer* timer);
  void RemoveTimer(TTimer* timer);
  void TimerChanged(TTimer* timer);

  // An open popup menu takes all input until it closes.
  void SetInputGrabber(TInputGrabber* grabber) { grabber_ = grabber; }

  // The user activated the program's taskbar entry.
  TNotifyEvent OnTaskbarActivate;

  // What takes the pointer's reports on the notification-area icons (the library's
  // notification area); the application owns it and lets it go first. Null: none yet.
  TTrayInput* TrayInput() const { return tray_input_.get(); }
  void SetTrayInput(std::unique_ptr<TTrayInput> tray) { tray_input_ = std::move(tray); }

  static constexpr HWND kApplicationHandle = 1;

 private:
  struct TQueued {
    enum class Kind {
      kMouse,
      kKey,
      kFocus,
      kClose,
      kMoved,
      kIconic,
      kTray,
      kTrayLeave,
      kTick,
      kPosted,
      kCall
    };
    Kind kind = Kind::kPosted;
    TSurfaceId surface = 0;
    TMouseAction action = TMouseAction::kMove;
    TMouseButton button = TMouseButton::mbLeft;
    TPoint point;
    TKey key = TKey::kOther;
    TShiftState shift = 0;
    TTimer* timer = nullptr;
    TMessage message;
    uint32_t icon_key = 0;
    TRect icon;  // the tray icon's slot on the screen
    bool iconic = false;
    std::function<void()> call;
  };
  void FinishCreate(TWindow* form, const char* description);
  static TQueued Report(TQueued::Kind kind, TSurfaceId surface);
  void Enqueue(TQueued item);
  bool HandleOneMessage(bool wait);
  // A request to end came from outside: the loops end as at a quit request. Also true once
  // terminated.
  bool EndedFromOutside();
  void PaintPending();
  void QueueDueTimers();
  int MsUntilNextTimer() const;
  void DispatchQueued(TQueued& item);
  void DispatchMouse(const TQueued& item);
  // The user activated the program's taskbar entry.
  void TaskbarActivated();
  bool AnyFormVisible() const;
  // The press before, to tell a double click: the same source, place and button, soon
  // enough after.
  struct TLastPress {
    uint32_t source = 0;
    TMouseButton button = TMouseButton::mbLeft;
    TPoint at;
    int64_t time = -1000000;
  };
  // A pointer report as a queued message, a press marked when it doubles the one before.
  TQueued PointerReport(TQueued::Kind kind, uint32_t source, TMouseAction action,
                        TMouseButton button, TPoint point, TLastPress& last);

  // TBackendEvents
  void MouseInput(TSurfaceId surface, TMouseAction action, TMouseButton button,
                  TPoint screen) override;
  void KeyInput(TSurfaceId surface, TKey key) override;
  void FocusIn(TSurfaceId surface) override;
  void CloseRequest(TSurfaceId surface) override;
  void Moved(TSurfaceId surface, TPoint outer_top_left) override;
  void Iconified(TSurfaceId surface, bool iconic) override;
  void TrayMouse(uint32_t icon_key, TMouseAction action, TMouseButton button, TPoint screen,
                 const TRect& icon) override;
  void TrayLeave(uint32_t icon_key) override;
  void WindowMessage(TSurfaceId surface, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
  int Turn() override;

  TBackend& backend_;
  TWindowList windows_;
  std::string title_;
  TWindow* main_form_ = nullptr;
  bool terminated_ = false;
  int exit_code_ = 0;
  TFifo<TQueued> queue_;  // by value, and keeps its storage: a tick allocates nothing
  std::vector<TTimer*> timers_;
  TInputGrabber* grabber_ = nullptr;
  TLastPress last_press_, last_tray_press_;
  std::unique_ptr<TTrayInput> tray_input_;
};

// The one application object of the running program.
extern TApplication* Application;

template <typename T>
void TApplication::CreateForm(T*& reference) {
  T* form = new T(this);
  reference = form;
  FinishCreate(form, T::kDescription);
}

}  // namespace forms
