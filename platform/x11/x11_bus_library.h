// sd-bus, the session bus library of the StatusNotifierItem tray, loaded only when a bus is
// to be used: linked in, it is mapped and relocated at every start (1.4 MB resident with its
// dependencies), bus or not, and the XEmbed tray needs none of it. The headers still give
// the types and the vtable macros.
#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

namespace forms {

// Every call of sd-bus the item makes, found by name in the loaded library.
#define FORMS_SD_BUS_CALLS(X)        \
  X(sd_bus_add_match_async)          \
  X(sd_bus_add_object_vtable)        \
  X(sd_bus_call_async)               \
  X(sd_bus_close_unref)              \
  X(sd_bus_emit_signal)              \
  X(sd_bus_error_set)                \
  X(sd_bus_get_current_message)      \
  X(sd_bus_get_events)               \
  X(sd_bus_get_fd)                   \
  X(sd_bus_get_n_queued_write)       \
  X(sd_bus_get_timeout)              \
  X(sd_bus_is_open)                  \
  X(sd_bus_message_append)           \
  X(sd_bus_message_append_array)     \
  X(sd_bus_message_close_container)  \
  X(sd_bus_message_enter_container)  \
  X(sd_bus_message_get_destination)  \
  X(sd_bus_message_get_member)       \
  X(sd_bus_message_get_sender)       \
  X(sd_bus_message_is_method_error)  \
  X(sd_bus_message_is_signal)        \
  X(sd_bus_message_new_method_call)  \
  X(sd_bus_message_open_container)   \
  X(sd_bus_message_read)             \
  X(sd_bus_message_set_auto_start)   \
  X(sd_bus_message_set_expect_reply) \
  X(sd_bus_message_unref)            \
  X(sd_bus_new)                      \
  X(sd_bus_open_user)                \
  X(sd_bus_process)                  \
  X(sd_bus_reply_method_return)      \
  X(sd_bus_send)                     \
  X(sd_bus_set_address)              \
  X(sd_bus_set_bus_client)           \
  X(sd_bus_slot_unref)               \
  X(sd_bus_start)

struct TBusLibrary {
  // The library as the system installs it (libsystemd0).
  static constexpr const char* kFile = "libsystemd.so.0";

  // Loads `file` and finds every call in it; null, with `why` saying what is missing, when
  // either fails. The library stays loaded for the process's life: the bus it connects to is
  // never given up while the program runs.
  static std::unique_ptr<TBusLibrary> Load(const char* file, std::string& why);

#define FORMS_SD_BUS_MEMBER(name) decltype(&::name) name = nullptr;
  FORMS_SD_BUS_CALLS(FORMS_SD_BUS_MEMBER)
#undef FORMS_SD_BUS_MEMBER
  // The library's mark of the vtable layout it was built for, which a vtable's first entry
  // points to (SD_BUS_VTABLE_START names it, so it is set in at run time).
  const unsigned* vtable_format = nullptr;
};

// Whether a session bus may be there to connect to, as sd_bus_open_user looks for one: the
// address given (`address`, "" for none), else $DBUS_SESSION_BUS_ADDRESS when it is set and
// not empty, else a socket "bus" in $XDG_RUNTIME_DIR. No bus is opened here.
bool SessionBusMayExist(const std::string& address);

}  // namespace forms
