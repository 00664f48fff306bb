#include "platform/widgets/menu_window.h"

#include <algorithm>

#include "platform/core/scope_exit.h"
#include "platform/core/screen.h"
#include "platform/widgets/drawing.h"

namespace forms {

namespace {

constexpr int kItemHeight = 20;
constexpr int kLineHeight = 9;
constexpr int kBorder = 3;
constexpr int kCheckColumn = 20;
constexpr int kRightMargin = 24;
const TFontRequest kMenuFont{kSystemFontName, 13, false};

// A check mark of two strokes, three pixels thick.
void DrawCheck(TCanvas& canvas, int x, int y, TRgb colour) {
  for (int i = 0; i < 3; ++i) canvas.FillRect(TRect::FromSize(x + i, y + 2 + i, 1, 3), colour);
  for (int i = 0; i < 4; ++i) canvas.FillRect(TRect::FromSize(x + 3 + i, y + 3 - i, 1, 3), colour);
}

}  // namespace

// Paints the rows of the menu it belongs to.
class TMenuView : public TControl {
 public:
  TMenuView(TMenuWindow* menu) : TControl(menu), menu_(menu) {}
  void Paint(TCanvas& canvas) override { menu_->PaintRows(canvas); }

 private:
  TMenuWindow* menu_;
};

TMenuWindow::TMenuWindow(TComponent* owner, const std::vector<TMenuItem*>& items)
    : TForm(owner, TWindowRole::kMenu) {
  SetColor(clMenu);
  for (TMenuItem* item : items) rows_.push_back({item, {}});
  Layout();
  auto* view = new TMenuView(this);
  view->SetBounds(0, 0, ClientWidth(), ClientHeight());
  InsertControl(view);
}

void TMenuWindow::Layout() {
  int text_width = 0;
  for (const TRow& r : rows_) {
    if (!r.item->IsLine()) {
      text_width = std::max(text_width, MeasureText(kMenuFont, r.item->Caption).width);
    }
  }
  int width = kBorder * 2 + kCheckColumn + text_width + kRightMargin;
  int y = kBorder;
  for (TRow& r : rows_) {
    int h = r.item->IsLine() ? kLineHeight : kItemHeight;
    r.rect = TRect::FromSize(kBorder, y, width - kBorder * 2, h);
    y += h;
  }
  SetClientSize(width, y + kBorder);
}

void TMenuWindow::PaintRows(TCanvas& canvas) const {
  TRect all = TRect::FromSize(0, 0, ClientWidth(), ClientHeight());
  canvas.FillRect(all, ColorToRgb(clMenu));
  Draw3DFrame(canvas, all, true);
  TTextExtent e = MeasureText(kMenuFont, "Ag");
  for (size_t i = 0; i < rows_.size(); ++i) {
    const TRow& r = rows_[i];
    if (r.item->IsLine()) {
      int mid = r.rect.top + r.rect.Height() / 2 - 1;
      canvas.FillRect({r.rect.left + 1, mid, r.rect.right - 1, mid + 1}, ColorToRgb(clBtnShadow));
      canvas.FillRect({r.rect.left + 1, mid + 1, r.rect.right - 1, mid + 2},
                      ColorToRgb(clBtnHighlight));
      continue;
    }
    bool lit = int(i) == highlighted_;
    TRgb text = ColorToRgb(lit ? clHighlightText : clMenuText);
    if (lit) canvas.FillRect(r.rect, ColorToRgb(clHighlight));
    int ty = r.rect.top + (r.rect.Height() - e.Height()) / 2;
    int tx = r.rect.left + kCheckColumn;
    if (!r.item->Enabled) {
      // Greyed text is embossed, unless the highlight is behind it.
      if (!lit)
        canvas.DrawText(tx + 1, ty + 1, kMenuFont, ColorToRgb(clBtnHighlight), r.item->Caption,
                        r.rect);
      text = ColorToRgb(clGrayText);
    }
    if (r.item->Checked) DrawCheck(canvas, r.rect.left + 6, r.rect.top + 6, text);
    canvas.DrawText(tx, ty, kMenuFont, text, r.item->Caption, r.rect);
  }
}

TMenuItem* TMenuWindow::Track(TPoint at) {
  TPoint place = PlaceAt(at, {Width(), Height()}, Screen->MonitorAt(at));
  SetLeft(place.x);
  SetTop(place.y);
  opened_at_ = at;
  Show();
  Application->Backend().GrabInput(Handle());
  Application->SetInputGrabber(this);
  // Whatever ends the loop, the pointer and the keyboard are given back.
  TScopeExit release([this] {
    Application->SetInputGrabber(nullptr);
    Application->Backend().ReleaseInput();
    Hide();
  });
  Application->ModalLoop([this] { return done_; });
  return chosen_;
}

TRect TMenuWindow::ItemRect(const TMenuItem* item) const {
  for (const TRow& r : rows_) {
    if (r.item == item) return r.rect.Offset(Left(), Top());
  }
  return {};
}

int TMenuWindow::RowAt(TPoint screen) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].rect.Offset(Left(), Top()).Contains(screen.x, screen.y)) return int(i);
  }
  return -1;
}

void TMenuWindow::SetHighlight(int row) {
  if (row >= 0 && rows_[row].item->IsLine()) row = -1;
  if (row == highlighted_) return;
  for (int r : {highlighted_, row}) {
    if (r >= 0) InvalidateRect(rows_[r].rect);
  }
  highlighted_ = row;
}

TPoint TMenuWindow::PlaceAt(TPoint at, TSize menu, const TRect& monitor) {
  // Its top-left at the point; where it would run off the right or the bottom edge of the
  // point's monitor it opens to the left of or above the point instead, so the pointer stays
  // at a corner, off the items. A menu larger than the monitor keeps to its top-left corner.
  auto axis = [](int point, int size, int lo, int hi) {
    if (int64_t(point) + size <= hi) return std::max(point, lo);
    return int(std::max<int64_t>(int64_t(point) - size, lo));
  };
  return {axis(at.x, menu.cx, monitor.left, monitor.right),
          axis(at.y, menu.cy, monitor.top, monitor.bottom)};
}

void TMenuWindow::GrabbedMouse(TMouseAction action, TMouseButton button, TPoint screen) {
  int row = RowAt(screen);
  bool inside = TRect::FromSize(Left(), Top(), Width(), Height()).Contains(screen.x, screen.y);
  switch (action) {
    case TMouseAction::kMove:
      if (std::abs(screen.x - opened_at_.x) > 2 || std::abs(screen.y - opened_at_.y) > 2) {
        armed_ = true;
      }
      SetHighlight(row);
      break;
    case TMouseAction::kPress:
      if (!inside) {
        done_ = true;  // a press outside dismisses the menu and is used up
        return;
      }
      armed_ = true;
      SetHighlight(row);
      break;
    case TMouseAction::kRelease:
      // Items are chosen with the left or the right button; the release of the press that
      // opened the menu chooses nothing.
      if (armed_ && row >= 0 && button != TMouseButton::mbMiddle) Choose(row);
      break;
  }
}

void TMenuWindow::GrabbedKey(TKey key) {
  switch (key) {
    case TKey::kEscape:
      done_ = true;
      break;
    case TKey::kUp:
      Step(-1);
      break;
    case TKey::kDown:
      Step(1);
      break;
    case TKey::kEnter:
    case TKey::kSpace:
      if (highlighted_ >= 0) Choose(highlighted_);
      break;
    default:
      break;
  }
}

void TMenuWindow::Step(int direction) {
  int n = int(rows_.size());
  int row = highlighted_;
  for (int i = 0; i < n; ++i) {
    row = row < 0 ? (direction > 0 ? 0 : n - 1) : (row + direction + n) % n;
    if (!rows_[row].item->IsLine()) break;
  }
  SetHighlight(row);
}

void TMenuWindow::Choose(int row) {
  TMenuItem* item = rows_[row].item;
  if (item->IsLine() || !item->Enabled) return;
  chosen_ = item;
  done_ = true;
}

}  // namespace forms
