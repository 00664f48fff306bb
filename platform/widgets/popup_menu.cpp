#include "platform/widgets/popup_menu.h"

#include "platform/core/application.h"
#include "platform/core/scope_exit.h"
#include "platform/widgets/description.h"
#include "platform/widgets/menu_window.h"
#include "platform/widgets/native_dialog.h"

namespace forms {

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) {
  popup_point_ = {x, y};
  if (OnPopup) OnPopup(this);
  TNativeCalls* native = NativeCalls();
  TMenuItem* chosen = native ? TrackNative(*native, {x, y}) : Track({x, y});
  // Like a command message, the chosen item's handler runs once the handler in hand is done.
  if (chosen && chosen->OnClick) Application->PostCall([chosen] { chosen->OnClick(chosen); });
}

TMenuItem* TPopupMenu::Track(TPoint at) {
  TMenuWindow window(nullptr, items_);
  window_ = &window;
  // However the tracking ends, the window goes and nothing points at it.
  TScopeExit forget([this] { window_ = nullptr; });
  return window.Track(at);
}

TMenuItem* TPopupMenu::TrackNative(TNativeCalls& native, TPoint at) {
  std::vector<TNativeMenuItem> items;
  items.reserve(items_.size());
  for (const TMenuItem* item : items_) {
    items.push_back({item->Caption, item->Checked, item->Enabled, item->IsLine()});
  }
  int chosen = native.TrackMenu(Application->Handle(), items, at);
  // Only an item that can be chosen is: a line or a greyed item never runs.
  if (chosen < 0 || size_t(chosen) >= items_.size()) return nullptr;
  TMenuItem* item = items_[size_t(chosen)];
  return item->Enabled && !item->IsLine() ? item : nullptr;
}

bool TPopupMenu::ReadProperty(const std::string& name, const TValue& value, const TReader& reader) {
  if (name == "OnPopup") {
    OnPopup = reader.Handler<TNotifyEvent>(value);
    return true;
  }
  return false;
}

bool TMenuItem::ReadProperty(const std::string& name, const TValue& value, const TReader& reader) {
  if (name == "Caption") {
    Caption = reader.String(value);
  } else if (name == "Checked") {
    Checked = reader.Bool(value);
  } else if (name == "Enabled") {
    Enabled = reader.Bool(value);
  } else if (name == "OnClick") {
    OnClick = reader.Handler<TNotifyEvent>(value);
  } else {
    return false;
  }
  return true;
}

}  // namespace forms
