#include "platform/widgets/color_dialog.h"

#include "platform/widgets/color_chooser.h"
#include "platform/widgets/description.h"

namespace forms {

bool TColorDialog::Execute() {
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
