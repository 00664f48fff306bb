// The registry object the program reads and writes its settings through: a root key and at
// most one open key, the current key. It holds the hive file's lock while it lives, so that a
// load or a save of several values runs whole, after or before another running copy's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/exception.h"
#include "platform/registry/registry.h"

namespace forms {

// Reported under its class name, which the error box takes from the type.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry {
 public:
  TRegistry() = default;
  ~TRegistry() { CloseKey(); }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Opens `key` below the current key, or below the root when none is open, creating it when
  // allowed. On success it becomes the current key and the old one is closed; on failure
  // nothing changes. Never raises.
  bool OpenKey(const std::string& key, bool can_create);
  void CloseKey();
  HKEY CurrentKey() const { return current_; }

  // REG_DWORD, 4 bytes. Raise ERegistryException when the registry refuses.
  void WriteInteger(const std::string& name, int32_t value);
  int32_t ReadInteger(const std::string& name);
  // 1 or 0; any value other than 0 reads as true.
  void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }
  bool ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

  HKEY RootKey = HKEY_CURRENT_USER;

 private:
  TRegistryLock lock_;
  HKEY current_ = 0;
};

}  // namespace forms
