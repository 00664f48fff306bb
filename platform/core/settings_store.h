// What keeps the user's settings behind the registry calls: keys by path from the root down
// ({"HKEY_CURRENT_USER", "Software", ...}) and their values. One store is the .reg hive file
// (platform/posix/hive_file_store.h); the Windows registry is another. Results are the
// registry's error codes (registry/registry.h); the store is brought up to date by Refresh
// and reads nothing otherwise, so that a call sees one state throughout.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

using TKeyPath = std::vector<std::string>;

struct TStoredValue {
  uint32_t type = 0;
  std::vector<uint8_t> data;  // exactly the bytes set; strings include their NUL
};

class TSettingsStore {
 public:
  virtual ~TSettingsStore() = default;

  // Follows changes others made since the last look.
  virtual void Refresh() = 0;
  virtual bool HasKey(const TKeyPath& path) = 0;
  // Creates the key and any missing keys between it and `parent`, which must exist.
  virtual int32_t CreateKey(const TKeyPath& parent, const TKeyPath& path) = 0;
  // The value of that name ("" for the key's default one).
  virtual int32_t QueryValue(const TKeyPath& path, std::string_view name, TStoredValue& value) = 0;
  // Sets it; a value set to what it holds already changes nothing.
  virtual int32_t SetValue(const TKeyPath& path, std::string_view name,
                           const TStoredValue& value) = 0;
  // Why a change would be refused now, without waiting for anything; 0 when one may be tried.
  virtual int32_t Refusal() = 0;

  // From the first Hold to the last Release the calls in between run as one sequence against
  // other programs'; Pause and Resume let others in while the user reads a notice.
  virtual void Hold() = 0;
  virtual void Release() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Sentences for the user gathered since the last call.
  virtual std::vector<std::string> TakeNotices() = 0;
  // From BeginBatch to the matching EndBatch a store that writes files keeps the changes in
  // memory and writes them at the end in one transaction; reads meanwhile see them.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  // Test seam of a store that writes files: consulted before each step that changes them;
  // an errno makes that step fail so.
  virtual void SetWriteFault(std::function<int(std::string_view stage)>) {}
  // Test seam of a store that others may lock: how long a change waits for them.
  virtual void SetLockWait(int /*ms*/) {}
};

}  // namespace forms
