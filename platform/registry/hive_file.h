// The registry of one user as a tree in memory, and as the .reg text of its hive file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace forms {

// Key and value names match without regard to ASCII case.
bool NamesEqual(std::string_view a, std::string_view b);

struct THiveValue {
  std::string name;  // "" is the key's default value
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;  // exactly the bytes set; strings include their NUL
  friend bool operator==(const THiveValue&, const THiveValue&) = default;
};

struct THiveKey {
  std::string name;
  std::vector<THiveValue> values;  // in the order of the file
  std::vector<THiveKey> subkeys;
  bool listed = false;  // has a section of its own, so that it survives empty

  THiveKey* FindSubkey(std::string_view key_name);
  const THiveKey* FindSubkey(std::string_view key_name) const;
  const THiveValue* FindValue(std::string_view value_name) const;
  // Replaces the value of that name, keeping its place and the case of its name, or appends.
  void SetValue(THiveValue value);
  void RemoveValue(std::string_view value_name);
  friend bool operator==(const THiveKey&, const THiveKey&) = default;
};

// Names from the root down: {"HKEY_CURRENT_USER", "Software", ...}.
using THivePath = std::vector<std::string>;

// Splits "A\B\C"; nullopt when a name is empty or holds a line break.
std::optional<THivePath> SplitKeyPath(std::string_view path);

// The whole file: HKEY_CURRENT_USER, always there, and any other root the file names.
class THive {
 public:
  THive();
  THiveKey* Find(const THivePath& path);
  const THiveKey* Find(const THivePath& path) const;
  // The key, made with its missing parents; none of them gets a section of its own.
  THiveKey& Ensure(const THivePath& path);
  // The key, made as a registry call makes it: every key along the path gets a section.
  THiveKey& Create(const THivePath& path);
  // Removes the key and everything below it; a root only loses its contents.
  void Remove(const THivePath& path);
  const std::vector<THiveKey>& Roots() const { return top_.subkeys; }
  friend bool operator==(const THive&, const THive&) = default;

 private:
  THiveKey top_;
};

// Reads a hive file: UTF-8 with or without a byte-order mark, or UTF-16LE with its mark; LF or
// CRLF; headed "Windows Registry Editor Version 5.00" or "REGEDIT4". An empty file is an empty
// hive. On failure `error` says what and on which line.
std::optional<THive> ParseHive(std::string_view bytes, std::string* error = nullptr);

// The hive as UTF-8 text with LF line ends, headed "Windows Registry Editor Version 5.00".
// Values keep their bytes exactly: data that quoted text or dword: cannot carry is hex.
std::string FormatHive(const THive& hive);

}  // namespace forms
