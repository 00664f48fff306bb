// The component classes a window description can name, made by their names.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace forms {

// A new component of the class, owned by `owner`; null for a class no description may name.
TComponent* CreateComponent(const std::string& class_name, TComponent* owner);

}  // namespace forms
