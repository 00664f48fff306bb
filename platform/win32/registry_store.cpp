#include "platform/win32/registry_store.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/registry/errno_results.h"

namespace forms {

namespace {

// The subkey of HKEY_CURRENT_USER a path names ("" for the root itself); none for a path
// under another root, which this store does not keep.
std::optional<std::string> BelowCurrentUser(const TKeyPath& path) {
  if (path.empty() || path[0] != "HKEY_CURRENT_USER") return std::nullopt;
  std::string subkey;
  for (size_t i = 1; i < path.size(); ++i) {
    if (i > 1) subkey += '\\';
    subkey += path[i];
  }
  return subkey;
}

// Opens the key; ERROR_FILE_NOT_FOUND when it is not there.
LONG Open(const TKeyPath& path, REGSAM access, HKEY& key) {
  const std::optional<std::string> subkey = BelowCurrentUser(path);
  if (!subkey) return ERROR_FILE_NOT_FOUND;
  return RegOpenKeyExA(HKEY_CURRENT_USER, subkey->c_str(), 0, access, &key);
}

// Why the registry refused a change, in the words the hive file store uses for the same
// cause (a denied key reads as a folder the user cannot write), so that the user reads the
// same sentence on both.
std::string Reason(LONG r) {
  switch (r) {
    case ERROR_ACCESS_DENIED:
      return std::strerror(EACCES);
    case ERROR_DISK_FULL:
      return std::strerror(ENOSPC);
    case ERROR_WRITE_FAULT:
      return std::strerror(EIO);
    default:
      return "error " + std::to_string(r);
  }
}

// A key opened once for a path is closed whatever the call returns.
struct TKeyCloser {
  HKEY key;
  ~TKeyCloser() { RegCloseKey(key); }
};

}  // namespace

TWin32RegistryStore::TWin32RegistryStore(std::string lock_name)
    : lock_(CreateMutexA(nullptr, FALSE, lock_name.c_str())) {}

TWin32RegistryStore::~TWin32RegistryStore() {
  if (locked_) ReleaseMutex(lock_);
  if (lock_) CloseHandle(lock_);
}

bool TWin32RegistryStore::HasKey(const TKeyPath& path) {
  HKEY key;
  const LONG r = Open(path, KEY_QUERY_VALUE, key);
  if (r == ERROR_ACCESS_DENIED && !unreadable_) {
    // As the hive store does with a file it cannot read: nothing of it is taken, and nothing
    // is written over what the user could not see.
    unreadable_ = true;
    Tell("The settings in the registry cannot be read (" + Reason(r) +
         "), so they are left as they are; the settings start afresh and are not saved.");
  }
  if (r != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

int32_t TWin32RegistryStore::CreateKey(const TKeyPath& parent, const TKeyPath& path) {
  if (int32_t r = Refusal(); r != ERROR_SUCCESS) return r;
  const std::optional<std::string> subkey = BelowCurrentUser(path);
  if (!subkey || path.size() <= parent.size()) return ERROR_ACCESS_DENIED;
  // Made below the parent opened for making keys, so that the parent's right to it is what
  // counts: Wine does not check it along a path from the root.
  HKEY below;
  LONG r = Open(parent, KEY_CREATE_SUB_KEY, below);
  // As in the hive: the key it is made under went since it was opened.
  if (r == ERROR_FILE_NOT_FOUND) return ERROR_KEY_DELETED;
  if (r != ERROR_SUCCESS) return Refused(r);
  TKeyCloser closer{below};
  if (LONG r = Fault("create-key"); r != ERROR_SUCCESS) return r;
  std::string rest;
  for (size_t i = parent.size(); i < path.size(); ++i) {
    if (!rest.empty()) rest += '\\';
    rest += path[i];
  }
  HKEY key;
  r = RegCreateKeyExA(below, rest.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE,
                      nullptr, &key, nullptr);
  if (r != ERROR_SUCCESS) return Refused(r);
  RegCloseKey(key);
  return ERROR_SUCCESS;
}

int32_t TWin32RegistryStore::QueryValue(const TKeyPath& path, std::string_view name,
                                        TStoredValue& value) {
  HKEY key;
  LONG r = Open(path, KEY_QUERY_VALUE, key);
  if (r == ERROR_FILE_NOT_FOUND) return ERROR_KEY_DELETED;  // since the caller opened it
  if (r != ERROR_SUCCESS) return r;
  TKeyCloser closer{key};
  const std::string value_name = std::string(name);
  // The value may grow between the two reads: read again at its new size.
  for (;;) {
    DWORD type = 0, size = 0;
    r = RegQueryValueExA(key, value_name.c_str(), nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS) return r;
    std::vector<uint8_t> data(size);
    DWORD got = size;
    r = RegQueryValueExA(key, value_name.c_str(), nullptr, &type, size ? data.data() : nullptr,
                         &got);
    if (r == ERROR_MORE_DATA) continue;
    if (r != ERROR_SUCCESS) return r;
    data.resize(got);
    value = {type, std::move(data)};
    return ERROR_SUCCESS;
  }
}

int32_t TWin32RegistryStore::SetValue(const TKeyPath& path, std::string_view name,
                                      const TStoredValue& value) {
  if (int32_t r = Refusal(); r != ERROR_SUCCESS) return r;
  HKEY key;
  LONG r = Open(path, KEY_SET_VALUE, key);
  if (r == ERROR_FILE_NOT_FOUND) return ERROR_KEY_DELETED;
  if (r != ERROR_SUCCESS) return Refused(r);
  TKeyCloser closer{key};
  if (LONG r = Fault("set-value"); r != ERROR_SUCCESS) return r;
  r = RegSetValueExA(key, std::string(name).c_str(), 0, value.type, value.data.data(),
                     DWORD(value.data.size()));
  return r == ERROR_SUCCESS ? r : Refused(r);
}

int32_t TWin32RegistryStore::Refused(int32_t result) {
  Tell("The settings cannot be saved in the registry (" + Reason(result) + ").");
  return result;
}

int32_t TWin32RegistryStore::Fault(std::string_view stage) {
  const int err = fault_ ? fault_(stage) : 0;
  if (err == 0) return ERROR_SUCCESS;
  // In the errno's own words, as the hive file store tells it.
  Tell("The settings cannot be saved in the registry (" + std::string(std::strerror(err)) + ").");
  return ErrorFromErrno(err, ERROR_WRITE_FAULT);
}

void TWin32RegistryStore::Tell(const std::string& sentence) {
  // Once for each, as the hive file store tells its own.
  if (std::find(told_.begin(), told_.end(), sentence) != told_.end()) return;
  told_.push_back(sentence);
  notices_.push_back(sentence);
}

int32_t TWin32RegistryStore::Refusal() {
  if (busy_) return ERROR_SHARING_VIOLATION;
  return unreadable_ ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

void TWin32RegistryStore::Hold() {
  if (holds_++ > 0 || locked_) return;
  busy_ = false;
  TakeLock();
}

void TWin32RegistryStore::Release() {
  if (holds_ == 0 || --holds_ > 0) return;
  Pause();
  busy_ = false;  // the next hold waits for the lock again
}

void TWin32RegistryStore::Pause() {
  if (!locked_) return;
  ReleaseMutex(lock_);
  locked_ = false;
}

void TWin32RegistryStore::Resume() {
  if (holds_ == 0 || locked_ || busy_) return;
  TakeLock();
}

void TWin32RegistryStore::TakeLock() {
  if (!lock_) return;  // no mutex to be had: each call stands alone, as the registry's do
  switch (WaitForSingleObject(lock_, DWORD(lock_wait_ms_))) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // a copy that ended while holding it changed nothing half-way
      locked_ = true;
      return;
    case WAIT_TIMEOUT:
      busy_ = true;
      Tell(
          "The registry is kept by another copy of the program that does not let go of it, "
          "so the settings cannot be saved for now.");
      return;
    default:
      return;
  }
}

std::vector<std::string> TWin32RegistryStore::TakeNotices() {
  return std::exchange(notices_, {});
}

int32_t Win32DeleteKeyTree(const TKeyPath& path) {
  const std::optional<std::string> subkey = BelowCurrentUser(path);
  if (!subkey || subkey->empty()) return ERROR_ACCESS_DENIED;
  return RegDeleteTreeA(HKEY_CURRENT_USER, subkey->c_str());
}

}  // namespace forms
