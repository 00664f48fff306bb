#include "platform/registry/registry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/core/application.h"
#include "platform/core/settings_store.h"
#include "platform/core/system.h"
#include "platform/registry/hive_file.h"

namespace forms {

namespace {

const THivePath kCurrentUserPath = {"HKEY_CURRENT_USER"};

struct TOpenedKey {
  THivePath path;
  REGSAM access = 0;
};

// Where no store was named and no application runs: no keys, and none can be made.
class TNoStore : public TSettingsStore {
 public:
  void Refresh() override {}
  bool HasKey(const TKeyPath&) override { return false; }
  int32_t CreateKey(const TKeyPath&, const TKeyPath&) override { return ERROR_ACCESS_DENIED; }
  int32_t QueryValue(const TKeyPath&, std::string_view, TStoredValue&) override {
    return ERROR_KEY_DELETED;
  }
  int32_t SetValue(const TKeyPath&, std::string_view, const TStoredValue&) override {
    return ERROR_KEY_DELETED;
  }
  void Hold() override {}
  void Release() override {}
  void Pause() override {}
  void Resume() override {}
  int32_t Refusal() override { return ERROR_ACCESS_DENIED; }
  std::vector<std::string> TakeNotices() override { return {}; }
};

// The registry of this process: one settings store and the keys opened on it.
struct TRegistryState {
  std::mutex mutex;
  // Made on first use, by the operating system the application runs on, so that where it is
  // is read late.
  std::unique_ptr<TSettingsStore> store;
  std::map<HKEY, TOpenedKey> keys;
  std::function<void(const std::string&)> notice;
  std::function<int(std::string_view)> fault;
  std::optional<int> lock_wait_ms;  // the store's own unless a test sets it

  TSettingsStore& Store() {
    if (!store) {
      UseStore(Application ? Application->System().OpenSettingsStore()
                           : std::make_unique<TNoStore>());
    }
    return *store;
  }

  void UseStore(std::unique_ptr<TSettingsStore> next) {
    store = std::move(next);
    store->SetWriteFault(fault);
    if (lock_wait_ms) store->SetLockWait(*lock_wait_ms);
    keys.clear();
  }

  // The key behind a handle, when the handle is open and grants `needed`.
  LONG Lookup(HKEY key, REGSAM needed, THivePath& path) const {
    if (key == HKEY_CURRENT_USER) {
      path = kCurrentUserPath;
      return ERROR_SUCCESS;
    }
    auto it = keys.find(key);
    if (it == keys.end()) return ERROR_INVALID_HANDLE;
    if ((it->second.access & needed) != needed) return ERROR_ACCESS_DENIED;
    path = it->second.path;
    return ERROR_SUCCESS;
  }

  HKEY Open(THivePath path, REGSAM access) {
    HKEY handle = 1;
    while (keys.contains(handle)) ++handle;
    keys[handle] = {std::move(path), access};
    return handle;
  }
};

TRegistryState& TheRegistry() {
  static TRegistryState registry;
  return registry;
}

// Runs a call under the registry's mutex, then tells the user what the hive store gathered:
// outside the mutex, as a message box runs a loop that may call the registry again, and with
// the hive file's lock let go, as the user may take a while to read it.
template <typename Call>
LONG Run(Call call) {
  TRegistryState& registry = TheRegistry();
  std::vector<std::string> notices;
  std::function<void(const std::string&)> notice;
  LONG result;
  {
    std::lock_guard lock(registry.mutex);
    result = call(registry);
    if (registry.store) notices = registry.store->TakeNotices();
    if (!notices.empty()) registry.store->Pause();
    notice = registry.notice;
  }
  if (notices.empty()) return result;
  for (const std::string& sentence : notices) {
    if (notice) {
      notice(sentence);
    } else {
      std::fprintf(stderr, "%s\n", sentence.c_str());
    }
  }
  std::lock_guard lock(registry.mutex);
  if (registry.store) registry.store->Resume();
  return result;
}

// The path of `subkey` below `base`; null or "" is `base` itself.
LONG Below(const THivePath& base, const char* subkey, THivePath& path) {
  path = base;
  if (!subkey || !*subkey) return ERROR_SUCCESS;
  std::optional<THivePath> names = SplitKeyPath(subkey);
  if (!names) return ERROR_BAD_PATHNAME;
  path.insert(path.end(), names->begin(), names->end());
  return path.size() > kMaxKeyDepth ? ERROR_BAD_PATHNAME : ERROR_SUCCESS;
}

bool HoldsLineBreak(const char* name) {
  return name && std::strpbrk(name, "\r\n");
}

// The path of `subkey` below the open `key` (`base` is the key's own), on a hive brought up
// to the file.
LONG ResolveBelow(TRegistryState& registry, HKEY key, const char* subkey, THivePath& base,
                  THivePath& path) {
  if (LONG r = registry.Lookup(key, 0, base); r != ERROR_SUCCESS) return r;
  if (LONG r = Below(base, subkey, path); r != ERROR_SUCCESS) return r;
  registry.Store().Refresh();
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char* subkey, DWORD, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  return Run([&](TRegistryState& registry) -> LONG {
    THivePath base, path;
    if (LONG r = ResolveBelow(registry, key, subkey, base, path); r != ERROR_SUCCESS) return r;
    if (!registry.Store().HasKey(path)) return ERROR_FILE_NOT_FOUND;
    *result = registry.Open(std::move(path), access);
    return ERROR_SUCCESS;
  });
}

LONG RegCreateKeyExA(HKEY key, const char* subkey, DWORD reserved, char*, DWORD options,
                     REGSAM access, void*, HKEY* result, DWORD* disposition) {
  if (!result || !subkey || reserved != 0 || options != REG_OPTION_NON_VOLATILE) {
    return ERROR_INVALID_PARAMETER;
  }
  return Run([&](TRegistryState& registry) -> LONG {
    THivePath base, path;
    if (LONG r = ResolveBelow(registry, key, subkey, base, path); r != ERROR_SUCCESS) return r;
    TSettingsStore& store = registry.Store();
    if (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) {
      if (LONG r = store.Refusal(); r != ERROR_SUCCESS) return r;
    }
    DWORD outcome = REG_OPENED_EXISTING_KEY;
    if (!store.HasKey(path)) {
      if (LONG r = registry.Lookup(key, KEY_CREATE_SUB_KEY, base); r != ERROR_SUCCESS) return r;
      if (LONG r = store.CreateKey(base, path); r != ERROR_SUCCESS) return r;
      outcome = REG_CREATED_NEW_KEY;
    }
    *result = registry.Open(std::move(path), access);
    if (disposition) *disposition = outcome;
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, unsigned char* data,
                      DWORD* size) {
  if (reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
  return Run([&](TRegistryState& registry) -> LONG {
    THivePath path;
    if (LONG r = registry.Lookup(key, KEY_QUERY_VALUE, path); r != ERROR_SUCCESS) return r;
    TSettingsStore& store = registry.Store();
    store.Refresh();
    TStoredValue value;
    // ERROR_KEY_DELETED: by another program, since it was opened.
    if (LONG r = store.QueryValue(path, name ? name : "", value); r != ERROR_SUCCESS) return r;
    if (type) *type = value.type;
    const DWORD needed = DWORD(value.data.size());
    if (data && *size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (data && needed) std::memcpy(data, value.data.data(), needed);
    if (size) *size = needed;
    return ERROR_SUCCESS;
  });
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type,
                    const unsigned char* data, DWORD size) {
  // A line break cannot be written into a quoted value name.
  if (reserved != 0 || (!data && size != 0) || HoldsLineBreak(name)) {
    return ERROR_INVALID_PARAMETER;
  }
  TStoredValue value{type, std::vector<uint8_t>(data, data + size)};
  return Run([&](TRegistryState& registry) -> LONG {
    THivePath path;
    if (LONG r = registry.Lookup(key, KEY_SET_VALUE, path); r != ERROR_SUCCESS) return r;
    TSettingsStore& store = registry.Store();
    store.Refresh();
    return store.SetValue(path, name ? name : "", value);
  });
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  return Run([&](TRegistryState& registry) -> LONG {
    return registry.keys.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  });
}

TRegistryLock::TRegistryLock() {
  Run([](TRegistryState& registry) {
    registry.Store().Hold();
    return ERROR_SUCCESS;
  });
}

TRegistryLock::~TRegistryLock() {
  Run([](TRegistryState& registry) {
    if (registry.store) registry.store->Release();
    return ERROR_SUCCESS;
  });
}

TRegistryBatch::TRegistryBatch() {
  Run([](TRegistryState& registry) {
    registry.Store().BeginBatch();
    return ERROR_SUCCESS;
  });
}

TRegistryBatch::~TRegistryBatch() {
  Run([](TRegistryState& registry) {
    if (registry.store) registry.store->EndBatch();
    return ERROR_SUCCESS;
  });
}

void RegistryUseStore(std::unique_ptr<TSettingsStore> store) {
  Run([&](TRegistryState& registry) {
    registry.UseStore(std::move(store));
    return ERROR_SUCCESS;
  });
}

void RegistrySetNoticeHandler(std::function<void(const std::string&)> handler) {
  Run([&](TRegistryState& registry) {
    registry.notice = std::move(handler);
    return ERROR_SUCCESS;
  });
}

void RegistrySetWriteFault(std::function<int(std::string_view stage)> fault) {
  Run([&](TRegistryState& registry) {
    registry.fault = std::move(fault);
    if (registry.store) registry.store->SetWriteFault(registry.fault);
    return ERROR_SUCCESS;
  });
}

void RegistrySetLockWait(int ms) {
  Run([&](TRegistryState& registry) {
    registry.lock_wait_ms = ms;
    if (registry.store) registry.store->SetLockWait(ms);
    return ERROR_SUCCESS;
  });
}

}  // namespace forms
