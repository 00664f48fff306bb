#include "platform/win32/win32_system.h"

#include <userenv.h>
#include <windows.h>

#include <atomic>

#include "platform/win32/registry_store.h"

namespace forms {

namespace {

// Set by the handler, which runs on a thread of its own, and taken by the loop; the event,
// made once and never closed, ends the wait of whichever loop runs.
std::atomic<bool> end_requested{false};
HANDLE EndEvent() {
  static HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      TWin32System::RequestEnd();
      return TRUE;  // the loop ends the program, quietly and saving nothing
    default:
      return FALSE;
  }
}

}  // namespace

TWin32System::TWin32System() {
  EndEvent();
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

TWin32System::~TWin32System() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

void TWin32System::RequestEnd() {
  end_requested = true;
  SetEvent(EndEvent());
}

int64_t TWin32System::MonotonicMs() {
  return int64_t(GetTickCount64());
}

TLocalTime TWin32System::LocalTime() {
  // Windows converts with the zone as it is set now, so a zone changed meanwhile is followed.
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

bool TWin32System::TakeEndRequest() {
  // The event first: a request that comes between the two then wakes a wait once more,
  // rather than being taken with its wake-up lost.
  ResetEvent(EndEvent());
  return end_requested.exchange(false);
}

std::string TWin32System::ProgramName() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  std::string name(path, length);
  const size_t slash = name.find_last_of("\\/");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

uintptr_t TWin32System::ModuleOffset(const void* address) {
  uintptr_t offset = reinterpret_cast<uintptr_t>(address);
  HMODULE module = nullptr;
  if (address &&
      GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module) &&
      module) {
    offset -= reinterpret_cast<uintptr_t>(module);
  }
  return offset;
}

std::string TWin32System::HomeFolder() {
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("USERPROFILE", path, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return std::string(path, length);
  // Unset: the profile the account has.
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "";
  DWORD size = MAX_PATH;
  const bool found = GetUserProfileDirectoryA(token, path, &size);
  CloseHandle(token);
  return found ? std::string(path) : std::string();
}

std::unique_ptr<TSettingsStore> TWin32System::OpenSettingsStore() {
  return std::make_unique<TWin32RegistryStore>();
}

bool TWin32System::WaitForInput(int timeout_ms) {
  HANDLE event = EndEvent();
  const DWORD timeout = timeout_ms < 0 ? INFINITE : DWORD(timeout_ms);
  return MsgWaitForMultipleObjects(1, &event, FALSE, timeout, QS_ALLINPUT) == WAIT_OBJECT_0 + 1;
}

std::unique_ptr<TSystem> MakeHostSystem() {
  return std::make_unique<TWin32System>();
}

}  // namespace forms
