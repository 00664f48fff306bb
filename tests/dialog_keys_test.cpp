// The library's dialogs from the keyboard: the focus moves with Tab, Space and Enter press
// the focused button, the colour grid answers the arrow keys, Escape cancels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/application.h"
#include "platform/headless/headless_backend.h"
#include "platform/widgets/color_chooser.h"
#include "platform/widgets/color_dialog.h"
#include "platform/winapi/message_box.h"

namespace forms {
namespace {

using TKeys = std::vector<TKey>;

struct BoxCase {
  const char* name;
  UINT flags;
  TKeys keys;
  int result;
};

class MessageBoxKeys : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxKeys, PressTheFocusedButton) {
  const BoxCase& c = GetParam();
  THeadlessBackend display;
  TApplication app(display);
  display.WhenIdle([&] {
    for (TKey k : c.keys) display.Key(k);
  });
  EXPECT_EQ(MessageBox(app.Handle(), "Text", "Caption", c.flags), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxKeys,
    ::testing::Values(
        BoxCase{"SpaceOnOk", MB_OK, {TKey::kSpace}, IDOK},
        BoxCase{"EnterOnOk", MB_OK, {TKey::kEnter}, IDOK},
        BoxCase{"EscapeCancels", MB_OK, {TKey::kEscape}, IDCANCEL},
        BoxCase{"SpaceOnOkFirst", MB_OKCANCEL, {TKey::kSpace}, IDOK},
        BoxCase{"TabThenSpace", MB_OKCANCEL, {TKey::kTab, TKey::kSpace}, IDCANCEL},
        // Enter presses the focused button, not the default one.
        BoxCase{"TabThenEnter", MB_OKCANCEL, {TKey::kTab, TKey::kEnter}, IDCANCEL},
        BoxCase{"TabRoundAgain", MB_OKCANCEL, {TKey::kTab, TKey::kTab, TKey::kSpace}, IDOK},
        BoxCase{"BackTab", MB_OKCANCEL, {TKey::kBackTab, TKey::kSpace}, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChooserCase {
  const char* name;
  TColor initial;
  TKeys keys;
  bool confirmed;
  TColor color;  // the dialog's colour afterwards
};

class ColorChooserKeys : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(ColorChooserKeys, ChooseConfirmAndCancel) {
  const ChooserCase& c = GetParam();
  THeadlessBackend display;
  TApplication app(display);
  TColorDialog dialog(&app);
  dialog.Color = c.initial;
  display.WhenIdle([&] {
    for (TKey k : c.keys) display.Key(k);
  });
  EXPECT_EQ(dialog.Execute(), c.confirmed);
  EXPECT_EQ(dialog.Color, c.color);
}

const auto& kBasic = TColorChooser::BasicColors();
// Black is the first box of the last row, 40.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorChooserKeys,
    ::testing::Values(
        ChooserCase{"RightThenEnter", clBlack, {TKey::kRight, TKey::kEnter}, true, kBasic[41]},
        ChooserCase{"UpThenSpace", clBlack, {TKey::kUp, TKey::kSpace}, true, kBasic[32]},
        ChooserCase{
            "LeftRunsBackAcrossTheRows", clBlack, {TKey::kLeft, TKey::kEnter}, true, kBasic[39]},
        ChooserCase{"DownStaysInTheLastRow", clBlack, {TKey::kDown, TKey::kEnter}, true, clBlack},
        ChooserCase{
            "RightStopsAtTheLastBox", kBasic[47], {TKey::kRight, TKey::kEnter}, true, kBasic[47]},
        // A colour the grid does not hold: the first arrow selects the first box.
        ChooserCase{"FromNoSelection", 0x123456, {TKey::kRight, TKey::kEnter}, true, kBasic[0]},
        ChooserCase{"NoKeyKeepsTheColour", 0x123456, {TKey::kEnter}, true, 0x123456},
        ChooserCase{"TabToOk", clBlack, {TKey::kRight, TKey::kTab, TKey::kSpace}, true, kBasic[41]},
        ChooserCase{"TabToCancel",
                    clBlack,
                    {TKey::kRight, TKey::kTab, TKey::kTab, TKey::kSpace},
                    false,
                    clBlack},
        // Three stops (grid, OK, Cancel): back from the grid is Cancel, twice back is OK.
        ChooserCase{"BackTabToCancel",
                    clBlack,
                    {TKey::kRight, TKey::kBackTab, TKey::kSpace},
                    false,
                    clBlack},
        ChooserCase{"BackTabTwiceToOk",
                    clBlack,
                    {TKey::kRight, TKey::kBackTab, TKey::kBackTab, TKey::kSpace},
                    true,
                    kBasic[41]},
        ChooserCase{"EscapeCancels", clBlack, {TKey::kRight, TKey::kEscape}, false, clBlack}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace forms
