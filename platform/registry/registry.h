// The per-user registry with the Windows-style calls the program is written against. Behind
// it is a settings store (core/settings_store.h): on Linux one hive file in the .reg text
// format (hive_file.h), kept on disk by platform/posix/hive_store.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/winapi/win_types.h"

namespace forms {

using HKEY = uint32_t;  // a small integer naming an open key path
using LONG = int32_t;
using REGSAM = uint32_t;

constexpr HKEY HKEY_CURRENT_USER = 0x80000001;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_READ_FAULT = 30;
constexpr LONG ERROR_SHARING_VIOLATION = 32;  // another program keeps the hive file's lock
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_NO_SYSTEM_RESOURCES = 1450;  // the hive file would grow past its bound

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// A subkey of `key` (null or "" for the key itself); keys and values are named without regard
// to ASCII case, and keep the case they were created with. Keys nest at most 512 deep.
LONG RegOpenKeyExA(HKEY key, const char* subkey, DWORD options, REGSAM access, HKEY* result);
// Opens or creates the subkey and any missing keys above it. `cls` and `security` are ignored;
// only non-volatile keys exist. Asked for the right to write, it is refused, even for a key that
// exists, while the hive takes no changes (the file is read-only or left alone, or another
// program keeps its lock), so that a caller about to write learns it before the first write;
// RegOpenKeyExA opens such a key, for reading.
LONG RegCreateKeyExA(HKEY key, const char* subkey, DWORD reserved, char* cls, DWORD options,
                     REGSAM access, void* security, HKEY* result, DWORD* disposition);
// `data` null asks only for type and size; a buffer smaller than the data gives
// ERROR_MORE_DATA with the needed size in *size. Strings count their terminating NUL.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, unsigned char* data,
                      DWORD* size);
// Each set that changes something is one transaction on the hive file; a refused write
// returns an error and leaves both memory and file as they were.
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type,
                    const unsigned char* data, DWORD size);
LONG RegCloseKey(HKEY key);

// While one lives, this process holds the hive file's lock, so that the calls made meanwhile
// run as one sequence against other running copies' (a save of several values is not mixed
// with another copy's). Nests. Without it each change locks for itself. The lock is waited
// for a few seconds at most, and not past a signal to end the program: a holder that is
// stopped is told to the user once, and the changes are then refused until the last
// TRegistryLock goes.
class TRegistryLock {
 public:
  TRegistryLock();
  ~TRegistryLock();
  TRegistryLock(const TRegistryLock&) = delete;
  TRegistryLock& operator=(const TRegistryLock&) = delete;
};

// While one lives, the changes are kept in memory and written when it goes, in one
// transaction (one temporary file, one rename); a failure is told as a write's. Nests.
class TRegistryBatch {
 public:
  TRegistryBatch();
  ~TRegistryBatch();
  TRegistryBatch(const TRegistryBatch&) = delete;
  TRegistryBatch& operator=(const TRegistryBatch&) = delete;
};

class TSettingsStore;

// Switches to another store and closes every open key. Until one is named, the store is the
// one the running application's operating system opens (TSystem::OpenSettingsStore).
void RegistryUseStore(std::unique_ptr<TSettingsStore> store);
// Tells the user, once for each, a sentence about the hive file: a damaged file set aside, a
// file that cannot be read or is read-only and so is left alone, settings that cannot be
// saved. Called after the call that found it, with no lock held. Without a handler the
// sentence goes to stderr.
void RegistrySetNoticeHandler(std::function<void(const std::string&)> handler);
// Test seam: consulted before each step that changes files ("write-temp" before the temporary
// file is written, "rename" before it replaces the hive, "set-aside" before a damaged hive is
// moved aside); returning an errno makes that step fail with it, 0 lets it go ahead.
void RegistrySetWriteFault(std::function<int(std::string_view stage)> fault);
// Test seam: how long a transaction waits for another program's lock (3 s unless set).
void RegistrySetLockWait(int ms);

}  // namespace forms
