/*
 * Lays out a modal colour window from top to bottom with a running y: a grid of basic colours, a
 * grid of empty wells, and the buttons. A selection in the first grid reaches chosen_ through a
 * callback, while Select sets both from code. The grid and BasicColors() share one index, so their
 * order must stay the same. A caller reads chosen_ after the modal loop has ended with OK.
 */
#include "platform/widgets/color_chooser.h"
#include "platform/widgets/drawing.h"

#include <algorithm>
#include <optional>

#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/widgets/description.h"
#include "platform/widgets/dialog_form.h"

namespace forms {

namespace {

constexpr int kColumns = 8;
constexpr int kMargin = 8;

}  // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The 48 entries fill six rows of kColumns; moving an entry moves its swatch.
const std::vector<TColor>& TColorChooser::BasicColors() {
  static const std::vector<TColor> colors = {
      RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
      RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
      RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
      RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
      RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
      RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
      RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
      RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
      RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
      RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
      RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
      RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 64, 64),    RGB(255, 255, 255),
  };
  return colors;
}

TColorChooser::TColorChooser(TComponent* owner, TColor initial)
    : TDialogForm(owner), chosen_(initial) {
  SetCaption("Color");
  int y = kMargin;
  AddLabel("Basic colors:", kMargin, y);
  y += 18;
  const auto& colors = BasicColors();
  basic_ = new TSwatchGrid(this, {colors.begin(), colors.end()}, kColumns, true);
  basic_->SetOrigin(kMargin, y);
  // Looks the colour up by the grid's index without a range check, which holds because the grid
  // was filled from this same list.
  basic_->OnSelect = [this](int index) { chosen_ = BasicColors()[index]; };
  InsertControl(basic_);
  y = basic_->BoundsRect().bottom + TSwatchGrid::kGapY + 4;
  AddLabel("Custom colors:", kMargin, y);
  y += 18;
  // The custom-colour part stays closed and cannot be opened: its wells are empty.
  auto* custom =
      new TSwatchGrid(this, std::vector<std::optional<TColor>>(2 * kColumns), kColumns, false);
  custom->SetOrigin(kMargin, y);
  InsertControl(custom);
  y = custom->BoundsRect().bottom + TSwatchGrid::kGapY + 6;
  int grid_width = basic_->Width();
  TButton* define = AddButton("Define Custom Colors >>", 0, false, kMargin, y);
  define->SetBounds(kMargin, y, grid_width, 23);
  // AddButton bound a handler that would store result 0. Being disabled also makes CanFocus false,
  // so Tab passes over the button.
  define->OnClick = nullptr;
  define->Enabled = false;
  y += 23 + 8;
  AddButton("OK", mrOk, true, kMargin, y);
  // The offset is the 75-pixel width AddButton gives OK plus a gap of 6, so Cancel starts at x = 8
  // + 75 + 6 = 89.
  AddButton("Cancel", mrCancel, false, kMargin + 75 + 6, y);
  // Has to come before the centring below, which reads Width() and Height().
  SetClientSize(grid_width + 2 * kMargin, y + 23 + kMargin);
  // Centred across, its top at a third of the free height.
  TRect primary = Screen->PrimaryMonitor();
  SetLeft(primary.left + std::max(0, SaturatingSub(primary.Width(), Width()) / 2));
  SetTop(primary.top + std::max(0, SaturatingSub(primary.Height(), Height()) / 3));
  auto it = std::find(colors.begin(), colors.end(), initial);
  // An initial colour outside the list selects no swatch here, and chosen_ keeps it, so OK hands
  // it back unchanged.
  if (it != colors.end()) Select(int(it - colors.begin()));
  SetActiveControl(basic_);
}

// Writes chosen_ itself rather than counting on the grid to run OnSelect. The index must lie
// between 0 and 47.
void TColorChooser::Select(int index) {
  basic_->Select(index);
  chosen_ = BasicColors()[index];
}

int TColorChooser::Selected() const {
  return basic_->Selected();
}

// The grid gives the box in form coordinates; adding the client origin turns it into screen
// coordinates.
TRect TColorChooser::SwatchRect(int index) const {
  TPoint o = ClientOrigin();
  return basic_->BoxRect(index).Offset(o.x, o.y);
}

}  // namespace forms
