// Hives in test failures as the text the writer makes of them.
#pragma once

#include <ostream>

#include "platform/registry/hive_file.h"

namespace forms {

inline void PrintTo(const THive& hive, std::ostream* out) {
  *out << "\n" << FormatHive(hive);
}

}  // namespace forms
