// A grid of colour boxes: the colour chooser's basic colours, or its empty custom wells.
// One box at a time is selected, by a left press on it or, while the grid has the focus,
// by the arrow keys.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/graphics/colors.h"
#include "platform/widgets/control.h"

namespace forms {

class TSwatchGrid : public TControl {
 public:
  static constexpr int kBoxWidth = 21;
  static constexpr int kBoxHeight = 17;
  static constexpr int kGapX = 5;
  static constexpr int kGapY = 5;

  // Boxes row by row, `columns` to a row; an empty colour is a well with nothing in it. A
  // grid that is not `selectable` shows its boxes only.
  TSwatchGrid(TComponent* owner, std::vector<std::optional<TColor>> colors, int columns,
              bool selectable);
  const char* ClassName() const override { return "TSwatchGrid"; }
  // Places the grid's top-left; its size follows from the boxes.
  void SetOrigin(int left, int top);

  int Selected() const { return selected_; }
  void Select(int index);
  // A box's rectangle in its form's client area.
  TRect BoxRect(int index) const;
  // Called when the user selects a box.
  std::function<void(int index)> OnSelect;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool KeyDown(TKey key) override;
  bool CanFocus() const override { return selectable_; }
  void Paint(TCanvas& canvas) override;

 private:
  int BoxAt(int x, int y) const;  // in the grid's coordinates; -1 between boxes
  void UserSelects(int index);

  std::vector<std::optional<TColor>> colors_;
  int columns_;
  bool selectable_;
  int selected_ = -1;
};

}  // namespace forms
