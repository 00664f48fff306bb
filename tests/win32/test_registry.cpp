// The registry of a test case on Windows: the real registry of the current user, stated and
// read through advapi32 itself, not through the store under test.
#include <windows.h>
// <windows.h> first: the security header needs its macros.
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/settings_store.h"
#include "platform/win32/registry_store.h"
#include "tests/test_registry.h"

// After <windows.h>: the library's registry header would lose its names to its macros.
namespace forms {
void RegistryUseStore(std::unique_ptr<TSettingsStore> store);
// The function gets the name of a registry step and answers with an error code, 0 meaning no
// error; passing nullptr takes the fault away again.
void RegistrySetWriteFault(std::function<int(std::string_view stage)> fault);
}  // namespace forms

namespace quorvel::testing {

namespace {

// The program's keys: the maker key holds them all.
const char kMakerKey[] = "Software\\Brevantis";

// A key that refuses KEY_QUERY_VALUE counts as not there, so denials have to be lifted before this
// is asked.
bool KeyExists(const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// "A\\B\\C", then "A\\B", then "A".
std::vector<std::string> PathAndParents(const std::string& path) {
  std::vector<std::string> paths;
  for (std::string p = path; !p.empty();) {
    paths.push_back(p);
    const size_t cut = p.rfind('\\');
    p = cut == std::string::npos ? "" : p.substr(0, cut);
  }
  return paths;
}

// The names of a key's subkeys, or of its values.
std::vector<std::string> Names(const std::string& path, bool subkeys) {
  std::vector<std::string> names;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return names;
  }
  char name[16384];
  for (DWORD i = 0;; ++i) {
    // The call overwrites size with the length of the name, so it is set back to the full buffer
    // on each pass.
    DWORD size = sizeof name;
    const LONG r = subkeys ? RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr)
                           : RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  RegCloseKey(key);
  return names;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The maker key goes before the names are noted, so it is not among the kept ones. The note covers
// the root of HKEY_CURRENT_USER ("") and "Software", one level deep each; the destructor compares
// against it.
TTestRegistry::TTestRegistry() {
  RegDeleteTreeA(HKEY_CURRENT_USER, kMakerKey);
  for (const char* path : {"", "Software"}) {
    kept_.push_back({path, Names(path, true), Names(path, false)});
  }
  forms::RegistryUseStore(std::make_unique<forms::TWin32RegistryStore>());
}

// Denials are lifted before the deletes, as deleting a tree needs to list the keys in it. Then
// whatever appeared since the constructor's note is removed, whoever made it.
TTestRegistry::~TTestRegistry() {
  forms::RegistrySetWriteFault(nullptr);
  LiftDenials();
  RegDeleteTreeA(HKEY_CURRENT_USER, kMakerKey);
  for (const std::string& path : made_) RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
  for (const TKept& kept : kept_) {
    const std::string prefix = kept.path.empty() ? "" : kept.path + "\\";
    // Names() hands back a finished list, so deleting keys here cannot shift the indexes of a
    // running enumeration.
    for (const std::string& sub : Names(kept.path, true)) {
      if (!Holds(kept.subkeys, sub)) RegDeleteTreeA(HKEY_CURRENT_USER, (prefix + sub).c_str());
    }
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kept.path.c_str(), 0, KEY_SET_VALUE, &key) ==
        ERROR_SUCCESS) {
      for (const std::string& value : Names(kept.path, false)) {
        if (!Holds(kept.values, value)) RegDeleteValueA(key, value.c_str());
      }
      RegCloseKey(key);
    }
  }
}

// Replaces what an earlier Set() stated instead of adding to it. An empty list just leaves the
// maker key absent.
void TTestRegistry::Set(const std::vector<TRegKey>& keys) {
  LiftDenials();
  RegDeleteTreeA(HKEY_CURRENT_USER, kMakerKey);
  for (const std::string& path : made_) RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
  made_.clear();
  for (const TRegKey& k : keys) {
    // The highest key of the path that is not there yet goes at the end.
    std::string highest;
    // With only "A" there, "A\\B\\C" sets highest to "A\\B\\C", then to "A\\B"; deleting that one
    // later takes "C" along and leaves "A".
    for (const std::string& p : PathAndParents(k.path)) {
      if (!KeyExists(p)) highest = p;
    }
    // Paths that start with the maker key are not noted, since its own deletion covers them.
    if (!highest.empty() && highest.rfind(kMakerKey, 0) != 0) made_.push_back(highest);
    HKEY key;
    // This also makes the missing parents, which is why the highest missing key is looked for
    // first. A key already there is opened, so a parent and its subkey may be listed in either
    // order.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, k.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      ADD_FAILURE() << "the key " << k.path << " could not be made";
      continue;
    }
    for (const TRegValue& v : k.values) {
      if (RegSetValueExA(key, v.name.c_str(), 0, v.type, v.data.data(), DWORD(v.data.size())) !=
          ERROR_SUCCESS) {
        ADD_FAILURE() << "the value " << v.name << " could not be set";
      }
    }
    RegCloseKey(key);
  }
}

// No value means the key is absent or may not be read; an empty list means it is there without
// values. The order is the registry's, so callers sort before comparing.
std::optional<std::vector<TRegValue>> TTestRegistry::Values(const std::string& path) const {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<TRegValue> values;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD name_size = sizeof name, type = 0, size = 0;
    // The first call asks only for the type and the size of the data, the second fetches the data;
    // name_size is reset in between because the first call changed it.
    if (RegEnumValueA(key, i, name, &name_size, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
      break;
    }
    std::vector<uint8_t> data(size);
    name_size = sizeof name;
    RegEnumValueA(key, i, name, &name_size, nullptr, &type, size ? data.data() : nullptr, &size);
    data.resize(size);
    values.push_back({std::string(name, name_size), type, std::move(data)});
  }
  RegCloseKey(key);
  return values;
}

// Maps the full path of each key to its sorted values, going down through the subkeys. An absent
// key gives an empty map.
std::map<std::string, std::vector<TRegValue>> TTestRegistry::Tree(const std::string& path) const {
  std::map<std::string, std::vector<TRegValue>> tree;
  std::optional<std::vector<TRegValue>> values = Values(path);
  if (!values) return tree;
  SortByName(*values);
  tree[path] = std::move(*values);
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) !=
      ERROR_SUCCESS) {
    return tree;
  }
  std::vector<std::string> subkeys;
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    subkeys.emplace_back(name, size);
  }
  // The names are gathered and the key closed before going down, so no handle stays open through
  // the recursion.
  RegCloseKey(key);
  for (const std::string& sub : subkeys) {
    tree.merge(Tree(path.empty() ? sub : path + "\\" + sub));
  }
  return tree;
}

// Counts key creations and value writes from zero and makes the one numbered fail_at fail with
// err. With fail_at 2 the first passes, the second fails and the third passes again; with 0 none
// fails and they are only counted.
void TTestRegistry::CountChanges(int fail_at, int err) {
  *changes_ = 0;
  forms::RegistrySetWriteFault([changes = changes_, fail_at, err](std::string_view stage) {
    if (stage != "create-key" && stage != "set-value") return 0;
    return ++*changes == fail_at ? err : 0;
  });
}

std::string TTestRegistry::CannotSave(const std::string& reason) const {
  return "The settings cannot be saved in the registry (" + reason + ").";
}

namespace {

// Gives the key a list of rights of its own (SDDL); whoever may change it may change it back.
LONG SetRights(const std::string& path, const char* dacl) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(dacl, SDDL_REVISION_1, &sd, nullptr)) {
    return LONG(GetLastError());
  }
  HKEY key;
  // WRITE_DAC is all that is asked for, and neither denial takes it away, so a restricted key can
  // still be opened here to restore its rights.
  LONG r = RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, WRITE_DAC, &key);
  if (r == ERROR_SUCCESS) {
    r = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
    RegCloseKey(key);
  }
  LocalFree(sd);
  return r;
}

// Everyone may do all but what `denied` (a mask of rights, in hex) names.
void Deny(const std::string& path, const char* denied, std::vector<std::string>& restricted) {
  // The refusal stands before the grant because entries are checked in order; P keeps the parent's
  // entries from being inherited.
  const std::string dacl = std::string("D:P(D;;") + denied + ";;;WD)(A;;KA;;;WD)";
  if (LONG r = SetRights(path, dacl.c_str()); r != ERROR_SUCCESS) {
    ADD_FAILURE() << "rights on " << path << " not denied: error " << r;
    return;
  }
  // Noted only once the rights have changed, for LiftDenials() to undo.
  restricted.push_back(path);
}

}  // namespace

void TTestRegistry::DenyWrites(const std::string& path) {
  Deny(path, "0x6", restricted_);  // KEY_SET_VALUE | KEY_CREATE_SUB_KEY
}

void TTestRegistry::DenyReads(const std::string& path) {
  Deny(path, "0x9", restricted_);  // KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS
}

void TTestRegistry::LiftDenials() {
  for (const std::string& path : restricted_) SetRights(path, "D:(A;;KA;;;WD)");
  restricted_.clear();
}

}  // namespace quorvel::testing
