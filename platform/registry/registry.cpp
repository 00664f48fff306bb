#include "platform/registry/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/registry/hive_store.h"

namespace forms {

namespace {

const THivePath kCurrentUserPath = {"HKEY_CURRENT_USER"};

struct TOpenedKey {
  THivePath path;
  REGSAM access = 0;
};

// The registry of this process: one hive and the keys opened on it.
struct TRegistryState {
  std::mutex mutex;
  std::optional<THiveStore> store;  // made on first use, so the default path is read late
  std::map<HKEY, TOpenedKey> keys;
  std::function<void(const std::string&)> notice;
  std::function<int(std::string_view)> fault;
  int lock_wait_ms = kLockWaitMs;

  THiveStore& Store() {
    if (!store) UseHive(DefaultHivePath());
    return *store;
  }

  void UseHive(const std::string& path) {
    store.emplace(path);
    store->SetWriteFault(fault);
    store->SetLockWait(lock_wait_ms);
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
    if (!registry.Store().Hive().Find(path)) return ERROR_FILE_NOT_FOUND;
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
    THiveStore& store = registry.Store();
    if (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) {
      if (LONG r = store.Refusal(); r != ERROR_SUCCESS) return r;
    }
    DWORD outcome = REG_OPENED_EXISTING_KEY;
    if (!store.Hive().Find(path)) {
      if (LONG r = registry.Lookup(key, KEY_CREATE_SUB_KEY, base); r != ERROR_SUCCESS) return r;
      LONG r = store.Change([&](THive& hive) -> LONG {
        if (!hive.Find(base)) return ERROR_KEY_DELETED;
        hive.Create(path);
        return ERROR_SUCCESS;
      });
      if (r != ERROR_SUCCESS) return r;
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
    THiveStore& store = registry.Store();
    store.Refresh();
    const THiveKey* found = store.Hive().Find(path);
    if (!found) return ERROR_KEY_DELETED;  // by another program, since it was opened
    const THiveValue* value = found->FindValue(name ? name : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    const DWORD needed = DWORD(value->data.size());
    if (data && *size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (data && needed) std::memcpy(data, value->data.data(), needed);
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
  THiveValue value{name ? name : "", type, std::vector<uint8_t>(data, data + size)};
  return Run([&](TRegistryState& registry) -> LONG {
    THivePath path;
    if (LONG r = registry.Lookup(key, KEY_SET_VALUE, path); r != ERROR_SUCCESS) return r;
    THiveStore& store = registry.Store();
    store.Refresh();
    if (const THiveKey* found = store.Hive().Find(path)) {
      const THiveValue* old = found->FindValue(value.name);
      if (old && old->type == value.type && old->data == value.data) return ERROR_SUCCESS;
    }
    return store.Change([&](THive& hive) -> LONG {
      THiveKey* target = hive.Find(path);
      if (!target) return ERROR_KEY_DELETED;
      target->SetValue(value);
      return ERROR_SUCCESS;
    });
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

std::string DefaultHivePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && config[0] == '/') {  // a relative value is to be ignored
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : "";
    }
    folder = std::string(home) + "/.config";
  }
  return folder + "/quorvel/registry.reg";
}

void RegistryUseHive(const std::string& path) {
  Run([&](TRegistryState& registry) {
    registry.UseHive(path);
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
