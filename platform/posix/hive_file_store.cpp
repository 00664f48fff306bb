/*
 * Answers registry calls from a hive kept by store_. Queries read the hive directly, while
 * creating a key or setting a value edits it in a callback given to Change, whose result becomes
 * the call's result. RegistryUseHive installs such a store for a given path.
 */
#include "platform/posix/hive_file_store.h"

#include <cstdlib>
#include <memory>

#include "platform/posix/posix_system.h"

namespace forms {

int32_t THiveFileStore::CreateKey(const TKeyPath& parent, const TKeyPath& path) {
  return store_.Change([&](THive& hive) -> LONG {
    // Checked before Create, which makes missing parents too and would bring a deleted parent
    // back.
    if (!hive.Find(parent)) return ERROR_KEY_DELETED;
    hive.Create(path);
    return ERROR_SUCCESS;
  });
}

int32_t THiveFileStore::QueryValue(const TKeyPath& path, std::string_view name,
                                   TStoredValue& value) {
  const THiveKey* found = store_.Hive().Find(path);
  if (!found) return ERROR_KEY_DELETED;
  const THiveValue* stored = found->FindValue(name);
  // A missing key and a missing value give different errors; both leave `value` untouched.
  if (!stored) return ERROR_FILE_NOT_FOUND;
  value = {stored->type, stored->data};
  return ERROR_SUCCESS;
}

int32_t THiveFileStore::SetValue(const TKeyPath& path, std::string_view name,
                                 const TStoredValue& value) {
  if (const THiveKey* found = store_.Hive().Find(path)) {
    const THiveValue* old = found->FindValue(name);
    // Setting the same type and bytes again succeeds without starting a change.
    if (old && old->type == value.type && old->data == value.data) return ERROR_SUCCESS;
  }
  THiveValue next{std::string(name), value.type, value.data};
  return store_.Change([&](THive& hive) -> LONG {
    // Looked up afresh in the hive being changed, as the earlier lookup used store_.Hive().
    THiveKey* target = hive.Find(path);
    if (!target) return ERROR_KEY_DELETED;
    target->SetValue(next);
    return ERROR_SUCCESS;
  });
}

std::string DefaultHivePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  // Unset, empty or relative, such as "cfg", it gives way to .config in the home folder.
  if (config && config[0] == '/') {  // a relative value is to be ignored
    folder = config;
  } else {
    folder = UserHomeFolder() + "/.config";
  }
  return folder + "/quorvel/registry.reg";
}

void RegistryUseHive(const std::string& path) {
  RegistryUseStore(std::make_unique<THiveFileStore>(path));
}

}  // namespace forms
