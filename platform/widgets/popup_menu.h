// Popup menus: items with captions, check marks and greyed state, tracked in a modal loop
// that keeps the program's timers ticking.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/geometry.h"
#include "platform/core/native_calls.h"

namespace forms {

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  const char* ClassName() const override { return "TMenuItem"; }

  std::string Caption;
  bool Checked = false;
  bool Enabled = true;
  TNotifyEvent OnClick;
  bool IsLine() const { return Caption == "-"; }

  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;
};

class TMenuWindow;

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
  ~TPopupMenu() override;
  const char* ClassName() const override { return "TPopupMenu"; }

  const std::vector<TMenuItem*>& Items() const { return items_; }
  void Add(TMenuItem* item) { items_.push_back(item); }
  TNotifyEvent OnPopup;

  // Runs OnPopup, shows the menu with its top-left corner at the screen point and holds the
  // mouse until an item is chosen or the menu dismissed; the chosen item's OnClick runs
  // after the menu has closed.
  void Popup(int x, int y);
  // The screen point of the last Popup call.
  TPoint PopupPoint() const { return popup_point_; }
  // The menu window while the library's own menu is open, else null.
  TMenuWindow* Window() const { return window_; }

  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;

 private:
  // The library's own menu, or the window system's; the chosen item, null when dismissed.
  TMenuItem* Track(TPoint at);
  TMenuItem* TrackNative(TNativeCalls& native, TPoint at);

  std::vector<TMenuItem*> items_;
  TPoint popup_point_;
  TMenuWindow* window_ = nullptr;
};

}  // namespace forms
