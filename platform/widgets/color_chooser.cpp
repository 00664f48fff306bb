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
constexpr int kSwatchW = 21;
constexpr int kSwatchH = 17;
constexpr int kGapX = 5;
constexpr int kGapY = 5;
constexpr int kMargin = 8;

class TSwatch : public TControl {
 public:
  TSwatch(TComponent* owner, std::optional<TColor> color) : TControl(owner), color_(color) {}
  void SetSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    Invalidate();
  }
  void Paint(TCanvas& canvas) override {
    TRect r = BoundsRect();
    canvas.FillRect(r, ColorToRgb(clBtnFace));
    if (selected_) FrameRect(canvas, r, ColorToRgb(clBlack));
    TRect well{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    Draw3DFrame(canvas, well, false);
    TRect inside{well.left + 2, well.top + 2, well.right - 2, well.bottom - 2};
    canvas.FillRect(inside, ColorToRgb(color_.value_or(clWhite)));
  }

 private:
  std::optional<TColor> color_;  // none: an empty custom-colour well
  bool selected_ = false;
};

}  // namespace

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
  int grid_width = kColumns * kSwatchW + (kColumns - 1) * kGapX;
  int y = kMargin;
  AddLabel("Basic colors:", kMargin, y);
  y += 18;
  const auto& colors = BasicColors();
  for (size_t i = 0; i < colors.size(); ++i) {
    auto* s = new TSwatch(this, colors[i]);
    int col = int(i) % kColumns, row = int(i) / kColumns;
    s->SetBounds(kMargin + col * (kSwatchW + kGapX), y + row * (kSwatchH + kGapY), kSwatchW,
                 kSwatchH);
    int index = int(i);
    s->OnClick = [this, index](TObject*) { Select(index); };
    InsertControl(s);
    swatches_.push_back(s);
  }
  y += 6 * (kSwatchH + kGapY) + 4;
  AddLabel("Custom colors:", kMargin, y);
  y += 18;
  // The custom-colour part stays closed and cannot be opened: its wells are empty.
  for (int i = 0; i < 2 * kColumns; ++i) {
    auto* s = new TSwatch(this, std::nullopt);
    s->SetBounds(kMargin + (i % kColumns) * (kSwatchW + kGapX),
                 y + (i / kColumns) * (kSwatchH + kGapY), kSwatchW, kSwatchH);
    InsertControl(s);
  }
  y += 2 * (kSwatchH + kGapY) + 6;
  TButton* define = AddButton("Define Custom Colors >>", 0, false, kMargin, y);
  define->SetBounds(kMargin, y, grid_width, 23);
  define->OnClick = nullptr;
  define->Enabled = false;
  y += 23 + 8;
  AddButton("OK", mrOk, true, kMargin, y);
  AddButton("Cancel", mrCancel, false, kMargin + 75 + 6, y);
  SetClientSize(grid_width + 2 * kMargin, y + 23 + kMargin);
  // Centred across, its top at a third of the free height.
  SetLeft(std::max(0, (Screen->Width() - Width()) / 2));
  SetTop(std::max(0, (Screen->Height() - Height()) / 3));
  auto it = std::find(colors.begin(), colors.end(), initial);
  if (it != colors.end()) Select(int(it - colors.begin()));
}

void TColorChooser::Select(int index) {
  if (selected_ >= 0) static_cast<TSwatch*>(swatches_[selected_])->SetSelected(false);
  selected_ = index;
  static_cast<TSwatch*>(swatches_[index])->SetSelected(true);
  chosen_ = BasicColors()[index];
}

TRect TColorChooser::SwatchRect(int index) const {
  TPoint o = ClientOrigin();
  return swatches_[index]->BoundsRect().Offset(o.x, o.y);
}

}  // namespace forms
