// Window descriptions: readable text that names a form class, its properties, its controls
// and the handlers bound to their events. Example:
//
//   TMainForm MainForm {
//     Caption = "Quorvel"
//     OnCreate = FormCreate
//     TLabel Days {
//       Left = 30
//       Font.Height = 27
//     }
//   }
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/reader.h"

namespace forms {

struct TDescription {
  std::string class_name;
  std::string name;
  std::vector<std::pair<std::string, TValue>> properties;
  std::vector<TDescription> children;
  int line = 0;
};

// Parses one description; throws EResourceError naming the line of a fault.
TDescription ParseDescription(std::string_view text, const std::string& source_name);

}  // namespace forms
