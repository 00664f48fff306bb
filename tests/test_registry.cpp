/*
 * Builds registry values in the bytes the registry keeps, and picks single values out of what
 * Values returns, so these lookups work the same over whichever store supplies the list.
 */
#include "tests/test_registry.h"

#include <algorithm>
#include <cctype>

namespace quorvel::testing {

// Shifting fixes the byte order whatever the host's: 0x01020304 becomes 04 03 02 01.
TRegValue Dword(std::string name, uint32_t value) {
  return {std::move(name),
          kRegDword,
          {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)}};
}

TRegValue Text(std::string name, const std::string& text) {
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  return {std::move(name), kRegSz, std::move(data)};
}

std::optional<TRegValue> TTestRegistry::Value(const std::string& path,
                                              const std::string& name) const {
  std::optional<std::vector<TRegValue>> values = Values(path);
  if (!values) return std::nullopt;
  for (const TRegValue& v : *values) {
    // Names without regard to ASCII case, as the registry's.
    if (v.name.size() == name.size() &&
        std::equal(v.name.begin(), v.name.end(), name.begin(), [](char a, char b) {
          // tolower is undefined for a negative char, hence the casts.
          return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
        })) {
      return v;
    }
  }
  return std::nullopt;
}

std::optional<uint32_t> TTestRegistry::DwordValue(const std::string& path,
                                                  const std::string& name) const {
  std::optional<TRegValue> v = Value(path, name);
  // The size is checked before the four bytes are indexed.
  if (!v || v->type != kRegDword || v->data.size() != 4) return std::nullopt;
  // The top byte is widened first, since 0x80 << 24 would not fit an int.
  return uint32_t(v->data[0] | v->data[1] << 8 | v->data[2] << 16 | uint32_t(v->data[3]) << 24);
}

// Compares by character code, so "B" sorts before "a".
void SortByName(std::vector<TRegValue>& values) {
  std::sort(values.begin(), values.end(),
            [](const TRegValue& a, const TRegValue& b) { return a.name < b.name; });
}

}  // namespace quorvel::testing
