// The settings store of Linux: the registry of the current user in one .reg hive file, kept
// on disk by THiveStore.
#pragma once

#include <string>

#include "platform/core/settings_store.h"
#include "platform/posix/hive_store.h"

namespace forms {

class THiveFileStore : public TSettingsStore {
 public:
  explicit THiveFileStore(std::string path) : store_(std::move(path)) {}

  void Refresh() override { store_.Refresh(); }
  bool HasKey(const TKeyPath& path) override { return store_.Hive().Find(path) != nullptr; }
  int32_t CreateKey(const TKeyPath& parent, const TKeyPath& path) override;
  int32_t QueryValue(const TKeyPath& path, std::string_view name, TStoredValue& value) override;
  int32_t SetValue(const TKeyPath& path, std::string_view name, const TStoredValue& value) override;
  int32_t Refusal() override { return store_.Refusal(); }
  void Hold() override { store_.Hold(); }
  void Release() override { store_.Release(); }
  void Pause() override { store_.Pause(); }
  void Resume() override { store_.Resume(); }
  std::vector<std::string> TakeNotices() override { return store_.TakeNotices(); }
  void BeginBatch() override { store_.BeginBatch(); }
  void EndBatch() override { store_.EndBatch(); }
  void SetWriteFault(std::function<int(std::string_view stage)> fault) override {
    store_.SetWriteFault(std::move(fault));
  }
  void SetLockWait(int ms) override { store_.SetLockWait(ms); }

 private:
  THiveStore store_;
};

// ${XDG_CONFIG_HOME:-$HOME/.config}/quorvel/registry.reg, the hive used until another is named.
std::string DefaultHivePath();
// Switches the registry to another hive file and closes every open key.
void RegistryUseHive(const std::string& path);

}  // namespace forms
