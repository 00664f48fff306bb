// The registry of one user as a tree in memory, and as the .reg text of its hive file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace forms {

// Key and value names match without regard to ASCII case.
bool NamesEqual(std::string_view a, std::string_view b);

struct HiveValue {
  std::string name;  // "" is the key's default value
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;  // exactly the bytes set; strings include their NUL
  friend bool operator==(const HiveValue&, const HiveValue&) = default;
};

struct HiveKey {
  std::string name;
  std::vector<HiveValue> values;  // in the order of the file
  std::vector<HiveKey> subkeys;
  bool listed = false;  // has a section of its own, so that it survives empty

  HiveKey* FindSubkey(std::string_view key_name);
  const HiveKey* FindSubkey(std::string_view key_name) const;
  const HiveValue* FindValue(std::string_view value_name) const;
  // Replaces the value of that name, keeping its place and the case of its name, or appends.
  void SetValue(HiveValue value);
  void RemoveValue(std::string_view value_name);
  friend bool operator==(const HiveKey&, const HiveKey&) = default;
};

// Names from the root down: {"HKEY_CURRENT_USER", "Software", ...}.
using HivePath = std::vector<std::string>;

// Splits "A\B\C"; nullopt when a name is empty or holds a line break.
std::optional<HivePath> SplitKeyPath(std::string_view path);

// The whole file: HKEY_CURRENT_USER, always there, and any other root the file names.
class Hive {
 public:
  Hive();
  HiveKey* Find(const HivePath& path);
  const HiveKey* Find(const HivePath& path) const;
  // The key, made with its missing parents; none of them gets a section of its own.
  HiveKey& Ensure(const HivePath& path);
  // The key, made as a registry call makes it: every key along the path gets a section.
  HiveKey& Create(const HivePath& path);
  // Removes the key and everything below it; a root only loses its contents.
  void Remove(const HivePath& path);
  const std::vector<HiveKey>& Roots() const { return top_.subkeys; }
  friend bool operator==(const Hive&, const Hive&) = default;

 private:
  HiveKey top_;
};

// Reads a hive file: UTF-8 with or without a byte-order mark, or UTF-16LE with its mark; LF or
// CRLF; headed "Windows Registry Editor Version 5.00" or "REGEDIT4". An empty file is an empty
// hive. On failure `error` says what and on which line.
std::optional<Hive> ParseHive(std::string_view bytes, std::string* error = nullptr);

// The hive as UTF-8 text with LF line ends, headed "Windows Registry Editor Version 5.00".
// Values keep their bytes exactly: data that quoted text or dword: cannot carry is hex.
std::string FormatHive(const Hive& hive);

}  // namespace forms
