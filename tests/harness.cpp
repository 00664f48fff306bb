/*
 * Drives one run of the program through a headless display: input goes into the display, and
 * Process then lets the program handle it. What an open menu or dialog needs is queued beforehand
 * with WhenIdle, because the call that opens it processes messages itself and the queued steps run
 * within that. Answers must therefore be queued before the action that calls for them, in the
 * order they are needed.
 */
#include "tests/harness.h"
#include "platform/widgets/color_chooser.h"
#include "platform/widgets/message_form.h"

#include <fstream>
#include <sstream>

#include "platform/widgets/menu_window.h"
#include "platform/winapi/notification_area.h"

namespace quorvel::testing {

// The display's clock is set before the program is made, so the program finds the start time
// already there.
TScenario::TScenario(const TLocalTime& start, TSize screen) : backend_(screen) {
  backend_.SetLocalTime(start);
  program_ = std::make_unique<TProgram>(backend_);
}

TScenario::~TScenario() {
  program_.reset();
}

#ifndef _WIN32
void TScenario::SetHive(const std::string& text) {
  std::ofstream(THivePath(), std::ios::binary) << text;
}

std::string TScenario::HiveText() const {
  std::ifstream in(THivePath(), std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened adds nothing, and the result is then empty.
  s << in.rdbuf();
  return s.str();
}
#endif

bool TScenario::Create() {
  return program_->Start();
}

void TScenario::ShowClock() {
  App().MainForm()->Show();
  Process();
}

bool TScenario::Start() {
  if (!Create()) return false;
  ShowClock();
  return true;
}

void TScenario::Advance(int64_t ms) {
  // Step through the interval so that every deadline inside it is met on time.
  while (ms > 0) {
    // 120 ms pass as 50, 50 and 20, with messages handled after each; zero or less passes nothing.
    int64_t step = std::min<int64_t>(ms, 50);
    backend_.Advance(step);
    ms -= step;
    Process();
  }
}

void TScenario::Tick(int n) {
  for (int i = 0; i < n; ++i) Advance(950);
}

void TScenario::Press(TPoint p, TMouseButton b) {
  backend_.Press(p, b);
  Process();
}

void TScenario::Release(TPoint p, TMouseButton b) {
  backend_.Release(p, b);
  Process();
}

void TScenario::Move(TPoint p) {
  backend_.Move(p);
  Process();
}

void TScenario::Click(TPoint p) {
  Press(p);
  Release(p);
}

// A control's position is relative to its parent, so the parent's client origin is added; the
// control must have a parent.
TPoint TScenario::On(const TControl* c, int x, int y) const {
  TPoint o = c->Parent()->ClientOrigin();
  // A window stored at the ends of the range puts the point past them: it stops there.
  return {SaturatingAdd(SaturatingAdd(o.x, c->Left()), x),
          SaturatingAdd(SaturatingAdd(o.y, c->Top()), y)};
}

void TScenario::ChooseFromMenu(TPoint p, const std::string& caption, TMouseButton button) {
  QueueMenuChoice(p, caption, button);
  OpenMenu(p, button);
}

void TScenario::QueueMenuChoice(TPoint p, const std::string& caption, TMouseButton button) {
  backend_.WhenIdle([this, p, button] { backend_.Release(p, button); });
  backend_.WhenIdle([this, caption] {
    TMenuWindow* w = Main().ControlMenu->Window();
    if (!w) return;
    if (caption.empty()) {
      backend_.Key(TKey::kEscape);
      return;
    }
    for (TMenuItem* item : Main().ControlMenu->Items()) {
      if (item->Caption == caption) ClickMenuItem(item);
    }
  });
}

void TScenario::ClickMenuItem(const TMenuItem* item) {
  TMenuWindow* w = Main().ControlMenu->Window();
  if (!w) return;
  TRect r = w->ItemRect(item);
  TPoint c{r.left + r.Width() / 2, r.top + r.Height() / 2};
  // Straight to the display: this class's own Move and Press would process messages again from
  // inside a step.
  backend_.Move(c);
  backend_.Press(c);
  backend_.Release(c);
}

namespace {

// Null when nothing has the focus or the focused window is of another kind; the answer that asked
// then does nothing.
template <typename T>
T* FocusedDialog() {
  return dynamic_cast<T*>(Application->Windows().Focused());
}

TPoint Centre(const TRect& r) {
  return {r.left + r.Width() / 2, r.top + r.Height() / 2};
}

TPoint ButtonPoint(TDialogForm* d, const std::string& caption) {
  TButton* b = d->FindButton(caption);
  TPoint o = d->ClientOrigin();
  return Centre(b->BoundsRect().Offset(o.x, o.y));
}

}  // namespace

void TScenario::AnswerColor(std::optional<TColor> color) {
  backend_.WhenIdle([this, color] {
    auto* chooser = FocusedDialog<TColorChooser>();
    if (!chooser) return;
    if (color) {
      const auto& basic = TColorChooser::BasicColors();
      auto it = std::find(basic.begin(), basic.end(), *color);
      // A colour outside the basic set presses no swatch, but OK is pressed all the same.
      if (it != basic.end()) {
        TPoint p = Centre(chooser->SwatchRect(int(it - basic.begin())));
        backend_.Press(p);
        backend_.Release(p);
      }
    }
    TPoint b = ButtonPoint(chooser, color ? "OK" : "Cancel");
    backend_.Press(b);
    backend_.Release(b);
  });
}

void TScenario::AnswerMessageBox(const std::string& button, std::string* text, std::string* caption,
                                 bool* stop_icon) {
  backend_.WhenIdle([this, button, text, caption, stop_icon] {
    auto* box = FocusedDialog<TMessageForm>();
    if (!box) return;
    // Read before the button is pressed, while the box is still up. The pointers are written when
    // this step runs, not when it is queued, so their targets must live until then.
    if (text) *text = box->Text();
    if (caption) *caption = box->Caption();
    if (stop_icon) *stop_icon = box->HasStopIcon();
    TPoint b = ButtonPoint(box, button);
    backend_.Press(b);
    backend_.Release(b);
  });
}

void TScenario::TrayClick(TMouseButton b) {
  if (backend_.Tray().empty()) return;
  uint32_t icon = backend_.Tray().begin()->first;
  backend_.TrayInput(icon, TMouseAction::kPress, b);
  backend_.TrayInput(icon, TMouseAction::kRelease, b);
  Process();
}

void TScenario::ChooseFromTrayMenu(const std::string& caption) {
  // The release reaches the open menu wherever the icon is; here, at a corner of the screen.
  QueueMenuChoice({0, 0}, caption);
  TrayClick(TMouseButton::mbRight);
}

TRect TScenario::TrayMenuPlace() {
  TRect menu;
  // Captures `menu` by reference, which works because the step runs within the Process below,
  // before this method returns.
  backend_.WhenIdle([&] {
    TMenuWindow* w = Main().ControlMenu->Window();
    if (w) menu = TRect::FromSize(w->Left(), w->Top(), w->Width(), w->Height());
    backend_.Key(TKey::kEscape);
  });
  backend_.TrayInput(backend_.Tray().begin()->first, TMouseAction::kPress, TMouseButton::mbRight);
  Process();
  return menu;
}

int TScenario::TrayFrameShown() const {
  if (backend_.Tray().empty()) return 0;
  const TPixels& shown = backend_.Tray().begin()->second.icon;
  TImage* frames[] = {Main().Image1, Main().Image2, Main().Image3};
  for (int i = 0; i < 3; ++i) {
    // Compared by pixels: a match with Image2 gives 2, and the first match wins.
    if (frames[i]->Picture().Pixels() == shown) return i + 1;
  }
  return 0;
}

std::string TScenario::TrayTip() const {
  return NotificationArea().Tip(Main().Handle(), 1);
}

}  // namespace quorvel::testing
