/*
 * Fills a table of typed function pointers from a library opened at run time, all or nothing, and
 * judges from the environment and file system alone whether connecting is worth trying.
 */
#include "platform/x11/x11_bus_library.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace forms {

std::unique_ptr<TBusLibrary> TBusLibrary::Load(const char* file, std::string& why) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message as it returns it, so one call is made and its result kept.
    const char* error = dlerror();
    why = error ? error : std::string(file) + ": cannot be loaded";
    return nullptr;
  }
  auto library = std::make_unique<TBusLibrary>();
  const char* missing = nullptr;
  // Remembers the first name not found and skips every lookup after it: if sd_bus_new is absent,
  // `why` names sd_bus_new.
  auto find = [&](const char* name) -> void* {
    void* symbol = missing ? nullptr : dlsym(handle, name);
    if (!symbol && !missing) missing = name;
    return symbol;
  };
#define FORMS_SD_BUS_FIND(name) library->name = reinterpret_cast<decltype(&::name)>(find(#name));
  FORMS_SD_BUS_CALLS(FORMS_SD_BUS_FIND)
#undef FORMS_SD_BUS_FIND
  library->vtable_format = static_cast<const unsigned*>(find("sd_bus_object_vtable_format"));
  if (missing) {
    why = std::string(file) + " has no " + missing;
    // The half-filled table is freed on this return, so none of its pointers outlives the
    // unloading.
    dlclose(handle);
    return nullptr;
  }
  return library;
}

bool SessionBusMayExist(const std::string& address) {
  if (!address.empty()) return true;
  // Set, even empty, the variable is the address sd-bus takes; an empty one reaches nothing.
  if (const char* session = secure_getenv("DBUS_SESSION_BUS_ADDRESS")) return *session != '\0';
  const char* runtime = secure_getenv("XDG_RUNTIME_DIR");
  if (!runtime) return false;
  struct stat st {};
  // A socket left by a dead bus passes too, so true does not promise a connection.
  return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace forms
