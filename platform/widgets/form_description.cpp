// How a form is built from its window description: its own properties, then its components,
// made by class name, read and bound to the form's fields and handlers.
#include "platform/core/exception.h"
#include "platform/graphics/resources.h"
#include "platform/widgets/component_classes.h"
#include "platform/widgets/form.h"
#include "platform/widgets/popup_menu.h"

namespace forms {

void TForm::ReadDescription(const std::string& resource_name) {
  auto bytes = FindResource(resource_name);
  // A resource that exists but holds no bytes is reported as missing too.
  if (bytes.empty()) {
    throw EResourceError("window description '" + resource_name + "' is not in the program");
  }
  // The view borrows the storage of `bytes`, which has to stay alive until the parse is done.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ReadDescription(ParseDescription(text, resource_name), resource_name);
}

// Publish and Field must have filled handlers_ and fields_ before this runs: the reader is given
// the first to resolve event names, and the second is walked once the components exist. A throw
// part way leaves what was already set or created in place.
void TForm::ReadDescription(const TDescription& d, const std::string& source) {
  TReader reader(handlers_, source, ColorFromName);
  // ClassName() is virtual, so a form class must override it with the exact name its description
  // carries.
  if (d.class_name != ClassName()) {
    throw EResourceError(source + ": describes " + d.class_name + ", not " + ClassName());
  }
  Name = d.name;
  for (const auto& [name, value] : d.properties) {
    if (!ReadFormProperty(name, value, reader)) reader.UnknownProperty(d.class_name, name, value);
  }
  ReadChildren(d, reader, nullptr);
  // Binding waits for the whole tree, since a field may name a component at any depth. A component
  // of another class fails the cast in `bind`, which leaves the field null and ends in the same
  // error as a missing name.
  for (const auto& [name, bind] : fields_) {
    TComponent* c = FindComponent(name);
    if (!c || !bind(c)) {
      throw EResourceError(source + ": no component '" + name + "' of the expected class");
    }
  }
  // The menu is itself a child component, not yet created when the PopupMenu property is read, so
  // only its name is kept then and checked here.
  if (!popup_menu_name_.empty()) {
    if (!dynamic_cast<TPopupMenu*>(FindComponent(popup_menu_name_)))
      throw EResourceError(source + ": no popup menu '" + popup_menu_name_ + "'");
  }
  // A new top-level window is placed at the top-left corner of the screen; the position a
  // description was designed at is not used.
  left_ = 0;
  top_ = 0;
}

// Walks the tree depth first. The form is passed as owner of every component and takes every
// control directly, however deep it is nested; `parent_item` serves only to attach menu items and
// is null at the top level.
void TForm::ReadChildren(const TDescription& d, const TReader& reader, TComponent* parent_item) {
  for (const TDescription& child : d.children) {
    TComponent* c = CreateComponent(child.class_name, this);
    if (!c) throw EResourceError("unknown component class '" + child.class_name + "'");
    c->Name = child.name;
    if (auto* control = dynamic_cast<TControl*>(c)) InsertControl(control);
    if (auto* item = dynamic_cast<TMenuItem*>(c)) {
      // The cast of a null parent is null, so an item directly under the form is refused just like
      // one under another kind of component.
      auto* menu = dynamic_cast<TPopupMenu*>(parent_item);
      if (!menu) throw EResourceError("a menu item outside a popup menu: " + child.name);
      menu->Add(item);
    }
    for (const auto& [name, value] : child.properties) {
      if (!c->ReadProperty(name, value, reader)) {
        reader.UnknownProperty(child.class_name, name, value);
      }
    }
    ReadChildren(child, reader, c);
    // Runs after the component's own properties and its children are read. A TLabel puts off
    // sizing itself until this call, so its Caption, font and WordWrap may come in any order.
    c->Loaded();
  }
}

bool TForm::ReadFormProperty(const std::string& name, const TValue& value, const TReader& reader) {
  if (name == "Caption") {
    SetCaption(reader.String(value));
  } else if (name == "BorderStyle") {
    border_style_ = reader.Choice<TBorderStyle>(
        value, "border style",
        {{"bsNone", TBorderStyle::bsNone}, {"bsDialog", TBorderStyle::bsDialog}});
  } else if (name == "BorderIcons") {
    if (reader.Ident(value) != "none") reader.Fail(value, "only BorderIcons = none is supported");
  } else if (name == "Color") {
    color_ = reader.Color(value);
  } else if (ReadFontProperty(name, value, reader, font_)) {
  } else if (name == "Left") {
    left_ = reader.Position(value);
  } else if (name == "Top") {
    top_ = reader.Position(value);
  } else if (name == "ClientWidth") {
    client_width_ = reader.Extent(value);
  } else if (name == "ClientHeight") {
    client_height_ = reader.Extent(value);
  } else if (name == "Hint") {
    reader.String(value);  // the hint is never shown: ShowHint stays off
  } else if (name == "ShowHint") {
    if (reader.Bool(value)) reader.Fail(value, "hints are not supported");
  } else if (name == "Icon") {
    icon_.LoadFromResource(reader.String(value));
  } else if (name == "PopupMenu") {
    popup_menu_name_ = reader.Ident(value);
  } else if (name == "Position") {
    position_ = reader.Choice<TPosition>(
        value, "position",
        {{"poDesigned", TPosition::poDesigned}, {"poScreenCenter", TPosition::poScreenCenter}});
  } else if (name == "Visible") {
    visible_on_start_ = reader.Bool(value);
  } else if (name == "OnCreate") {
    OnCreate = reader.Handler<TNotifyEvent>(value);
  } else if (name == "OnActivate") {
    OnActivate = reader.Handler<TNotifyEvent>(value);
  } else if (name == "OnClose") {
    OnClose = reader.Handler<TNotifyEvent>(value);
  } else {
    // False from here means that no one knows the name, and ReadDescription then reports it.
    return ReadMouseEvent(name, value, reader);
  }
  return true;
}

}  // namespace forms
