#include "platform/widgets/color_dialog.h"

#include "platform/core/application.h"
#include "platform/widgets/color_chooser.h"
#include "platform/widgets/description.h"
#include "platform/widgets/native_dialog.h"

namespace forms {

bool TColorDialog::Execute() {
  if (TNativeCalls* native = NativeCalls()) {
    // The window system's chooser takes plain RGB; what it gives back is plain RGB.
    TRgb initial = ColorToRgb(Color);
    uint32_t colour = RGB(initial.r, initial.g, initial.b);
    bool confirmed = false;
    RunNativeDialog(
        [&] { confirmed = native->ChooseColour(Application->Handle(), colour, custom_colors_); });
    if (!confirmed) return false;
    Color = colour & 0x00FFFFFF;
    return true;
  }
  TColorChooser chooser(nullptr, Color);
  if (chooser.ShowModal() != mrOk) return false;
  Color = chooser.Chosen();
  return true;
}

bool TColorDialog::ReadProperty(const std::string& name, const TValue& value,
                                const TReader& reader) {
  if (name == "Color") {
    Color = reader.Color(value);
  } else if (name == "Options") {
    // The custom-colour part is always closed and locked.
    if (reader.Ident(value) != "cdPreventFullOpen") reader.Fail(value, "unknown option");
  } else if (name == "Ctl3D") {
    reader.Bool(value);  // always drawn three-dimensional
  } else {
    return false;
  }
  return true;
}

}  // namespace forms
