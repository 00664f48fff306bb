/*
 * Maps a class name from a window description to a new component by exact, case-sensitive
 * comparison.
 */
#include "platform/widgets/component_classes.h"

#include "platform/core/timer.h"
#include "platform/widgets/color_dialog.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/popup_menu.h"

namespace forms {

TComponent* CreateComponent(const std::string& class_name, TComponent* owner) {
  if (class_name == "TLabel") return new TLabel(owner);
  if (class_name == "TImage") return new TImage(owner);
  if (class_name == "TTimer") return new TTimer(owner);
  if (class_name == "TPopupMenu") return new TPopupMenu(owner);
  if (class_name == "TMenuItem") return new TMenuItem(owner);
  if (class_name == "TColorDialog") return new TColorDialog(owner);
  // Null leaves the caller to report the unknown name; a new component class needs its own line
  // above.
  return nullptr;
}

}  // namespace forms
