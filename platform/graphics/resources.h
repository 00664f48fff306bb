// Files from resources/, compiled into the binary.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace forms {

struct TResourceEntry {
  const char* name;
  const unsigned char* data;
  size_t size;
};

// The table the build generates; ends with a null name.
extern const TResourceEntry kResources[];

// The bytes of the named resource; empty when there is none.
std::span<const unsigned char> FindResource(std::string_view name);

}  // namespace forms
