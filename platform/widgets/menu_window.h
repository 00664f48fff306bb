// The window an open popup menu shows, and its tracking of the mouse and keys.
#pragma once

#include <vector>

#include "platform/core/application.h"
#include "platform/widgets/form.h"
#include "platform/widgets/popup_menu.h"

namespace forms {

class TMenuWindow : public TForm, public TInputGrabber {
 public:
  TMenuWindow(TComponent* owner, const std::vector<TMenuItem*>& items);
  const char* ClassName() const override { return "TMenuWindow"; }

  // Shows the menu at the point and tracks it until it closes; the chosen item, or null when
  // dismissed.
  TMenuItem* Track(TPoint at);
  // Where a menu of that size opens for the point on the monitor that holds it.
  static TPoint PlaceAt(TPoint at, TSize menu, const TRect& monitor);
  // The item's rectangle on the screen (tests click it through the same input path).
  TRect ItemRect(const TMenuItem* item) const;

  void GrabbedMouse(TMouseAction action, TMouseButton button, TPoint screen) override;
  void GrabbedKey(TKey key) override;

 private:
  struct TRow {
    TMenuItem* item;
    TRect rect;  // client coordinates
  };
  int RowAt(TPoint screen) const;
  void SetHighlight(int row);
  void Step(int direction);
  void Choose(int row);
  void Layout();
  void PaintRows(TCanvas& canvas) const;

  std::vector<TRow> rows_;
  int highlighted_ = -1;
  bool armed_ = false;  // a release chooses only once the pointer moved or pressed in the menu
  TPoint opened_at_;
  bool done_ = false;
  TMenuItem* chosen_ = nullptr;

  friend class TMenuView;
};

}  // namespace forms
