// The other side of the StatusNotifierItem for the tests: a private session bus
// (dbus-daemon --session --print-address), and a watcher with a host on it, on a connection of
// its own in the test's process, that can also misbehave. Everything is asynchronous, so that
// one thread can pump the item and the watcher in turn (Pump).
#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quorvel::testing {

// A dbus-daemon of the test's own, ended with it; its socket in a folder of its own below
// $TMPDIR.
class TPrivateBus {
 public:
  TPrivateBus();
  ~TPrivateBus();
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;

  // "" when the daemon could not be started.
  const std::string& Address() const { return address_; }
  // Ends the daemon now, as a session that goes away.
  void Stop();

 private:
  pid_t pid_ = 0;
  std::string folder_;
  std::string address_;
};

// How the watcher answers IsStatusNotifierHostRegistered.
enum class THostAnswer {
  kYes,
  kNo,
  kWrongType,  // a string in the variant
  kHuge,       // a string of a few megabytes
  kError,
  kSilent,  // never
};

class TFakeWatcher {
 public:
  // Connects to `address` and takes the watcher's name (unless `own_name` is false: a
  // connection that only plays a host calling the item).
  explicit TFakeWatcher(const std::string& address, bool own_name = true);
  ~TFakeWatcher();
  TFakeWatcher(const TFakeWatcher&) = delete;
  TFakeWatcher& operator=(const TFakeWatcher&) = delete;

  bool Connected() const { return bus_ != nullptr; }
  sd_bus* Bus() const { return bus_; }
  std::string UniqueName() const;
  // The unique name that owns `name` now ("" for none), asked of the bus and waited for.
  std::string OwnerOf(const std::string& name) const;

  THostAnswer host_answer = THostAnswer::kYes;
  bool refuse_items = false;  // RegisterStatusNotifierItem answers an error

  // The names items registered, in turn.
  const std::vector<std::string>& Registered() const { return registered_; }
  // The items' signals seen, by member.
  int Signals(const std::string& member) const;
  // Bus names that lost their owner.
  const std::vector<std::string>& NamesGone() const { return names_gone_; }
  // Says a host came (StatusNotifierHostRegistered).
  void AnnounceHost();

  // A call to the item under `name`; the reply (or error) is kept until the next call.
  void Call(const std::string& name, const char* interface, const char* member,
            const char* types = nullptr, int x = 0, int y = 0);
  void GetProperty(const std::string& name, const char* property);
  bool Answered() const { return reply_ != nullptr; }
  sd_bus_message* Reply() const { return reply_; }
  std::string ErrorName() const;

  // Handles what the bus has; false once the connection is gone.
  bool Process();
  int Fd() const { return bus_ ? sd_bus_get_fd(bus_) : -1; }

 private:
  static int OnMessage(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnReply(sd_bus_message* m, void* self, sd_bus_error* error);
  int AnswerGet(sd_bus_message* m);

  sd_bus* bus_ = nullptr;
  std::vector<sd_bus_slot*> slots_;
  sd_bus_slot* call_ = nullptr;
  sd_bus_message* reply_ = nullptr;
  std::vector<std::string> registered_;
  std::map<std::string, int> signals_;
  std::vector<std::string> names_gone_;
  std::vector<sd_bus_message*> unanswered_;  // the calls kSilent keeps
};

// Polls the item's descriptor and the watchers', running `process` for each, until `done` or
// `timeout_ms`; true when done.
bool Pump(const std::function<int()>& item_fd, const std::function<void()>& item_process,
          const std::vector<TFakeWatcher*>& watchers, const std::function<bool()>& done,
          int timeout_ms = 3000);

}  // namespace quorvel::testing
