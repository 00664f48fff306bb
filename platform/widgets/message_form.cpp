/*
 * Builds a message box entirely in its constructor: the text is split at line breaks, wrapped to a
 * width taken from the screen, and laid out as one label per line beside an optional drawn icon.
 * The buttons and the client size follow from what the labels measured, so the steps must stay in
 * this order. The frame is taken off the screen's limits first, because the sizes worked out here
 * are those of the client area.
 */
#include "platform/widgets/message_form.h"

#include <algorithm>
#include <sstream>

#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/widgets/dialog_form.h"
#include "platform/widgets/text_layout.h"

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
      // Pixels near either diagonal, where |dx| and |dy| differ by less than 2.2, form the cross,
      // which ends 9 pixels from the centre; beyond 14.2 the disc turns to a darker rim.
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
  // Empty text still gives one empty line, so the caller lays out at least one label.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

TMessageForm::TMessageForm(TComponent* owner, const std::string& text, const std::string& caption,
                           bool stop_icon, bool with_cancel)
    : TDialogForm(owner), text_(text), stop_icon_(stop_icon) {
  SetCaption(caption);
  SetPosition(TPosition::poScreenCenter);
  const int buttons_width = with_cancel ? 75 * 2 + 6 : 75;
  const int text_left = kMargin + (stop_icon_ ? kIconSize + kMargin : 0);
  // As the platform's own boxes do, the text wraps to keep the box within five eighths of
  // the screen's width, and the box is never larger than the screen.
  const TRect frame = Frame();
  const int frame_w = frame.left + frame.right, frame_h = frame.top + frame.bottom;
  const int screen_w = Screen->Width(), screen_h = Screen->Height();
  // On a 1024-pixel screen with 8 pixels of frame this gives 640 - 8 = 632; with the icon, the
  // text then wraps at 632 - 56 - 12 = 564.
  int max_client =
      std::min(std::max(screen_w * 5 / 8, buttons_width + 2 * kMargin + frame_w), screen_w) -
      frame_w;
  int wrap_width = std::max(max_client - text_left - kMargin, 1);
  // Room for the text above the buttons: what does not fit is cut off.
  int text_room = screen_h - frame_h - kMargin - 23 - 2 * kMargin;
  int y = kMargin;
  int text_width = 0;
  for (const std::string& paragraph : SplitLines(text)) {
    for (const std::string& line : WrapText(DialogFont(), paragraph, wrap_width)) {
      // The first line is placed even when there is no room for it. The break leaves only this
      // paragraph, but y stays put, so later paragraphs stop at their first line too.
      if (y > kMargin && y + 13 > kMargin + text_room) break;
      TLabel* l = AddLabel(line, text_left, y);
      text_width = std::max(text_width, l->Width());
      y += std::max(l->Height(), 13);
    }
  }
  int text_bottom = std::max(y, stop_icon_ ? kMargin + kIconSize : 0);
  if (stop_icon_) {
    auto* icon = new TIconView(this);
    icon->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
    InsertControl(icon);
  }
  int width = std::min(std::max(text_left + text_width + kMargin, buttons_width + 2 * kMargin),
                       std::max(max_client, 1));
  int buttons_top = std::min(text_bottom, kMargin + text_room) + kMargin;
  int x = std::max((width - buttons_width) / 2, 0);
  AddButton("OK", mrOk, true, x, buttons_top);
  if (with_cancel) AddButton("Cancel", mrCancel, false, x + 81, buttons_top);
  SetClientSize(width, std::min(buttons_top + 23 + kMargin, std::max(screen_h - frame_h, 1)));
}

}  // namespace forms
