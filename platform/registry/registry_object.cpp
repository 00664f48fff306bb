/*
 * Wraps the registry's handle calls in an object with one current key. Opened handles are numbered
 * from 1, so 0 in current_ means that no key is open; a read or write then fails on the handle and
 * raises.
 */
#include "platform/registry/registry_object.h"

#include <cstring>

namespace forms {

bool TRegistry::OpenKey(const std::string& key, bool can_create) {
  const HKEY base = current_ ? current_ : RootKey;
  HKEY opened = 0;
  LONG result = can_create ? RegCreateKeyExA(base, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_ALL_ACCESS, nullptr, &opened, nullptr)
                           : RegOpenKeyExA(base, key.c_str(), 0, KEY_ALL_ACCESS, &opened);
  if (result != ERROR_SUCCESS) return false;
  // Closed only now: the old key was the base of the open, and it stays current when the open
  // fails.
  CloseKey();
  current_ = opened;
  return true;
}

void TRegistry::CloseKey() {
  if (current_) RegCloseKey(current_);
  current_ = 0;
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
  unsigned char data[4];
  std::memcpy(data, &value, sizeof data);
  if (RegSetValueExA(current_, name.c_str(), 0, REG_DWORD, data, sizeof data) != ERROR_SUCCESS) {
    throw ERegistryException("Failed to set data for '" + name + "'");
  }
}

int32_t TRegistry::ReadInteger(const std::string& name) {
  unsigned char data[4] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof data;
  // Data longer than the buffer fails the query itself, before the type is looked at.
  if (RegQueryValueExA(current_, name.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS) {
    throw ERegistryException("Failed to get data for '" + name + "'");
  }
  // A 4-byte value of another type, such as REG_BINARY, passes the query and is caught here.
  if (type != REG_DWORD) throw ERegistryException("Invalid data type for '" + name + "'");
  int32_t value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

}  // namespace forms
