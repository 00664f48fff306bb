// The settings store of Windows: the real registry of the current user, through advapi32.
// Results are the registry's own, mapped where the hive file store (posix/) gives another for
// the same case, so that the registry calls and TRegistry behave the same over both.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/settings_store.h"

namespace forms {

class TWin32RegistryStore : public TSettingsStore {
 public:
  // `lock_name`: the mutex that makes a held sequence one against the program's other
  // copies (in the session's namespace). The header stays free of <windows.h>.
  explicit TWin32RegistryStore(std::string lock_name = "Local\\quorvel-registry");
  ~TWin32RegistryStore() override;
  TWin32RegistryStore(const TWin32RegistryStore&) = delete;
  TWin32RegistryStore& operator=(const TWin32RegistryStore&) = delete;

  // The registry is read afresh by every call.
  void Refresh() override {}
  bool HasKey(const TKeyPath& path) override;
  int32_t CreateKey(const TKeyPath& parent, const TKeyPath& path) override;
  int32_t QueryValue(const TKeyPath& path, std::string_view name, TStoredValue& value) override;
  int32_t SetValue(const TKeyPath& path, std::string_view name, const TStoredValue& value) override;
  int32_t Refusal() override;
  void Hold() override;
  void Release() override;
  void Pause() override;
  void Resume() override;
  std::vector<std::string> TakeNotices() override;
  // Consulted before each change ("create-key", "set-value"); an errno fails it as the hive
  // file store fails a write.
  void SetWriteFault(std::function<int(std::string_view stage)> fault) override {
    fault_ = std::move(fault);
  }
  void SetLockWait(int ms) override { lock_wait_ms_ = ms; }

 private:
  void TakeLock();
  // The fault's result for that step (0: go ahead); a failure is told.
  int32_t Fault(std::string_view stage);
  // A change the registry refused: told once for each reason, and the result passed on.
  int32_t Refused(int32_t result);
  void Tell(const std::string& sentence);

  void* lock_ = nullptr;  // the mutex's handle
  int lock_wait_ms_ = 3000;
  int holds_ = 0;
  bool locked_ = false;
  bool busy_ = false;        // another copy did not let go of the lock in time: changes are refused
  bool unreadable_ = false;  // a key of the settings could not be read: changes are refused
  std::vector<std::string> notices_;
  std::vector<std::string> told_;
  std::function<int(std::string_view)> fault_;
};

// For tests: removes a key of the current user with everything below it.
int32_t Win32DeleteKeyTree(const TKeyPath& path);

}  // namespace forms
