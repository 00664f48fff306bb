#include "platform/widgets/message_form.h"

#include <algorithm>
#include <sstream>

#include "platform/core/application.h"
#include "platform/widgets/dialog_form.h"

namespace forms {

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;

// The stop sign: a red disc with a white cross.
TPixels StopIcon() {
  TPixels p;
  p.width = p.height = kIconSize;
  p.argb.assign(kIconSize * kIconSize, 0);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      double dx = x - 15.5, dy = y - 15.5;
      double d2 = dx * dx + dy * dy;
      if (d2 > 15.5 * 15.5) continue;
      bool cross = std::abs(std::abs(dx) - std::abs(dy)) < 2.2 && d2 < 9.0 * 9.0;
      uint32_t colour = d2 > 14.2 * 14.2 ? 0xFF800000 : cross ? 0xFFFFFFFF : 0xFFFF0000;
      p.argb[y * kIconSize + x] = colour;
    }
  }
  return p;
}

class TIconView : public TControl {
 public:
  explicit TIconView(TComponent* owner) : TControl(owner), pixels_(StopIcon()) {}
  void Paint(TCanvas& canvas) override { canvas.DrawPixels(Left(), Top(), pixels_); }

 private:
  TPixels pixels_;
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

TMessageForm::TMessageForm(TComponent* owner, const std::string& text, const std::string& caption,
                           bool stop_icon, bool with_cancel)
    : TDialogForm(owner), text_(text), stop_icon_(stop_icon) {
  SetCaption(caption);
  SetPosition(TPosition::poScreenCenter);
  int text_left = kMargin + (stop_icon_ ? kIconSize + kMargin : 0);
  int y = kMargin;
  int text_width = 0;
  for (const std::string& line : SplitLines(text)) {
    TLabel* l = AddLabel(line, text_left, y);
    text_width = std::max(text_width, l->Width());
    y += std::max(l->Height(), 13);
  }
  int text_bottom = std::max(y, stop_icon_ ? kMargin + kIconSize : 0);
  if (stop_icon_) {
    auto* icon = new TIconView(this);
    icon->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
    InsertControl(icon);
  }
  bool two = with_cancel;
  int buttons_width = two ? 75 * 2 + 6 : 75;
  int width = std::max(text_left + text_width + kMargin, buttons_width + 2 * kMargin);
  int buttons_top = text_bottom + kMargin;
  int x = (width - buttons_width) / 2;
  AddButton("OK", mrOk, true, x, buttons_top);
  if (two) AddButton("Cancel", mrCancel, false, x + 81, buttons_top);
  SetClientSize(width, buttons_top + 23 + kMargin);
}

}  // namespace forms
