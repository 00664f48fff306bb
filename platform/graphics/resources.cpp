/*
 * Finds an embedded file by exact name, scanning the table to its null-named end.
 */
#include "platform/graphics/resources.h"

namespace forms {

std::span<const unsigned char> FindResource(std::string_view name) {
  for (const TResourceEntry* e = kResources; e->name; ++e) {
    if (name == e->name) return {e->data, e->size};
  }
  return {};
}

}  // namespace forms
