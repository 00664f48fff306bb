/*
 * Starts a throwaway D-Bus daemon and plays a StatusNotifierWatcher on it whose answers a test can
 * choose. TPrivateBus yields the address that a TFakeWatcher connects to. Incoming messages go
 * through OnMessage, which counts signals, records registrations and answers calls, while replies
 * to the watcher's own calls land in reply_ through OnReply. Neither happens by itself: Process
 * must run, usually through Pump, which takes turns between the item and the watchers on one
 * thread. OwnerOf is the exception, as it blocks for its answer.
 */
#include "tests/fake_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace quorvel::testing {

namespace {

// Serves both as the bus name requested and as the interface of the watcher's methods and signals.
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // For example, 5 s and 250,000,000 ns give 5250.
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

}  // namespace

TPrivateBus::TPrivateBus() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-bus-XXXXXX";
  // mkdtemp fills in the X's in place. folder_ is set only after it succeeds, so the destructor
  // deletes nothing but a folder made here.
  if (!mkdtemp(pattern.data())) return;
  folder_ = pattern;
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // ends with the test, even one that crashes
    std::string fd = std::to_string(fds[1]);
    std::string listen = "--address=unix:dir=" + folder_;
    execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", listen.c_str(),
           ("--print-address=" + fd).c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // The parent must drop its copy of the write end, or the read below would never see end of file
  // when the daemon fails to start.
  close(fds[1]);
  char line[512] = {};
  size_t got = 0;
  // The address ends with a newline.
  while (pid_ > 0 && got < sizeof line - 1) {
    ssize_t n = read(fds[0], line + got, sizeof line - 1 - got);
    if (n <= 0) break;
    got += size_t(n);
    if (std::memchr(line, '\n', got)) break;
  }
  close(fds[0]);
  // Without a newline the address counts as incomplete and address_ stays empty.
  if (char* end = static_cast<char*>(std::memchr(line, '\n', got))) {
    address_.assign(line, end);
  }
}

TPrivateBus::~TPrivateBus() {
  Stop();
  if (!folder_.empty()) {
    // The socket's folder and whatever the daemon left in it.
    std::string command = "rm -rf '" + folder_ + "'";
    if (system(command.c_str()) != 0) {
    }
  }
}

void TPrivateBus::Stop() {
  // Covers a failed fork (-1) and a daemon already stopped (0). Passed to kill, those values would
  // signal every process it may reach, or the test's own process group. It also lets the
  // destructor follow an explicit Stop.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

TFakeWatcher::TFakeWatcher(const std::string& address, bool own_name) {
  if (address.empty()) return;
  // Each step runs only if those before it succeeded; the first negative r falls through to the
  // cleanup at the end.
  int r = sd_bus_new(&bus_);
  if (r >= 0) r = sd_bus_set_address(bus_, address.c_str());
  if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
  if (r >= 0) r = sd_bus_start(bus_);
  // A test's own connection may wait: the item is not pumped until it is set up.
  if (r >= 0 && own_name) r = sd_bus_request_name(bus_, kWatcher, 0);
  sd_bus_slot* slot = nullptr;
  if (r >= 0) r = sd_bus_add_filter(bus_, &slot, OnMessage, this);
  if (r >= 0) slots_.push_back(slot);
  // The matches carry no callback: they only make the daemon deliver these signals, which the
  // OnMessage filter then handles.
  if (r >= 0) {
    r = sd_bus_add_match(bus_, &slot, "type='signal',interface='org.kde.StatusNotifierItem'",
                         nullptr, nullptr);
  }
  if (r >= 0) slots_.push_back(slot);
  if (r >= 0) {
    r = sd_bus_add_match(bus_, &slot,
                         "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'",
                         nullptr, nullptr);
  }
  if (r >= 0) slots_.push_back(slot);
  if (r < 0) {
    for (sd_bus_slot* s : slots_) sd_bus_slot_unref(s);
    slots_.clear();
    // The call returns null, so Connected() reports the failure.
    bus_ = sd_bus_flush_close_unref(bus_);
  }
}

TFakeWatcher::~TFakeWatcher() {
  for (sd_bus_message* m : unanswered_) sd_bus_message_unref(m);
  sd_bus_message_unref(reply_);
  sd_bus_slot_unref(call_);
  for (sd_bus_slot* s : slots_) sd_bus_slot_unref(s);
  if (bus_) sd_bus_flush_close_unref(bus_);
}

std::string TFakeWatcher::UniqueName() const {
  const char* name = nullptr;
  return bus_ && sd_bus_get_unique_name(bus_, &name) >= 0 && name ? name : "";
}

std::string TFakeWatcher::OwnerOf(const std::string& name) const {
  sd_bus_message* reply = nullptr;
  const char* owner = nullptr;
  std::string result;
  if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "GetNameOwner", nullptr, &reply, "s",
                         name.c_str()) >= 0 &&
      sd_bus_message_read(reply, "s", &owner) > 0) {
    // owner points into the reply, so it is copied before the unref.
    result = owner;
  }
  sd_bus_message_unref(reply);
  return result;
}

int TFakeWatcher::Signals(const std::string& member) const {
  auto found = signals_.find(member);
  return found == signals_.end() ? 0 : found->second;
}

void TFakeWatcher::AnnounceHost() {
  sd_bus_emit_signal(bus_, kWatcherPath, kWatcher, "StatusNotifierHostRegistered", nullptr);
}

// Everything that comes passes here first: the watcher's calls are answered by hand, so that
// they can answer wrong.
int TFakeWatcher::OnMessage(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<TFakeWatcher*>(data);
  if (sd_bus_message_is_signal(m, "org.kde.StatusNotifierItem", nullptr)) {
    ++self->signals_[sd_bus_message_get_member(m)];
    return 0;
  }
  if (sd_bus_message_is_signal(m, "org.freedesktop.DBus", "NameOwnerChanged")) {
    const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
    // An empty new owner means the name has vanished; a name passing from one connection to
    // another is not recorded.
    if (sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) >= 0 && !*new_owner) {
      self->names_gone_.push_back(name);
    }
    return 0;
  }
  const char* path = sd_bus_message_get_path(m);
  if (!path || std::strcmp(path, kWatcherPath) != 0) return 0;
  // The property asked for is not looked at: any Get on this path is answered according to
  // host_answer.
  if (sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
    return self->AnswerGet(m);
  }
  if (sd_bus_message_is_method_call(m, kWatcher, "RegisterStatusNotifierItem")) {
    const char* service = nullptr;
    if (sd_bus_message_read(m, "s", &service) < 0) return 0;
    // A refused item gets an error and is not added to registered_. Returning 1 marks the call as
    // handled, so sd-bus adds no answer of its own.
    if (self->refuse_items) {
      sd_bus_reply_method_errorf(m, SD_BUS_ERROR_FAILED, "not today");
      return 1;
    }
    self->registered_.push_back(service);
    sd_bus_reply_method_return(m, "");
    return 1;
  }
  return 0;
}

int TFakeWatcher::AnswerGet(sd_bus_message* m) {
  switch (host_answer) {
    case THostAnswer::kYes:
    case THostAnswer::kNo:
      sd_bus_reply_method_return(m, "v", "b", host_answer == THostAnswer::kYes);
      break;
    case THostAnswer::kWrongType:
      sd_bus_reply_method_return(m, "v", "s", "yes");
      break;
    case THostAnswer::kHuge: {
      // 4 << 20 is 4,194,304 characters.
      std::string huge(4 << 20, 'y');
      sd_bus_reply_method_return(m, "v", "s", huge.c_str());
      break;
    }
    case THostAnswer::kError:
      sd_bus_reply_method_errorf(m, SD_BUS_ERROR_FAILED, "no");
      break;
    case THostAnswer::kSilent:
      // Nothing is sent, yet the function still returns 1; with 0, sd-bus would go on to answer
      // the call itself.
      unanswered_.push_back(sd_bus_message_ref(m));
      break;
  }
  return 1;
}

void TFakeWatcher::Call(const std::string& name, const char* interface, const char* member,
                        const char* types, int x, int y) {
  // Dropping the old reply makes Answered() false again, and dropping the slot cancels a call
  // still pending, so a late answer cannot be taken for the new one's.
  reply_ = sd_bus_message_unref(reply_);
  call_ = sd_bus_slot_unref(call_);
  sd_bus_message* m = nullptr;
  sd_bus_message_new_method_call(bus_, &m, name.c_str(), "/StatusNotifierItem", interface, member);
  // Only "ii" and "s" add arguments; x and y count for "ii" alone, and "s" sends a fixed string.
  if (types && std::strcmp(types, "ii") == 0) sd_bus_message_append(m, "ii", x, y);
  if (types && std::strcmp(types, "s") == 0) sd_bus_message_append(m, "s", "wrong");
  // The timeout is in microseconds, so 2 seconds. When it runs out, sd-bus hands OnReply an error
  // message, which makes Answered() true as well.
  sd_bus_call_async(bus_, &call_, m, OnReply, this, 2'000'000);
  sd_bus_message_unref(m);
}

void TFakeWatcher::GetProperty(const std::string& name, const char* property) {
  reply_ = sd_bus_message_unref(reply_);
  call_ = sd_bus_slot_unref(call_);
  sd_bus_call_method_async(bus_, &call_, name.c_str(), "/StatusNotifierItem",
                           "org.freedesktop.DBus.Properties", "Get", OnReply, this, "ss",
                           "org.kde.StatusNotifierItem", property);
}

int TFakeWatcher::OnReply(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<TFakeWatcher*>(data);
  // The message is only lent to the callback; the reference keeps it until the next call or the
  // destructor.
  self->reply_ = sd_bus_message_ref(m);
  return 1;
}

std::string TFakeWatcher::ErrorName() const {
  const sd_bus_error* e = reply_ ? sd_bus_message_get_error(reply_) : nullptr;
  return e && e->name ? e->name : "";
}

bool TFakeWatcher::Process() {
  if (!bus_) return false;
  // At most 256 steps a turn, so that a flood of messages cannot keep Pump from the item; the rest
  // waits for the next turn.
  for (int i = 0; i < 256; ++i) {
    int r = sd_bus_process(bus_, nullptr);
    // An error on a connection that is still open does not count as gone.
    if (r < 0) return sd_bus_is_open(bus_) > 0;
    if (r == 0) break;
  }
  return true;
}

bool Pump(const std::function<int()>& item_fd, const std::function<void()>& item_process,
          const std::vector<TFakeWatcher*>& watchers, const std::function<bool()>& done,
          int timeout_ms) {
  const int64_t until = NowMs() + timeout_ms;
  while (true) {
    item_process();
    for (TFakeWatcher* w : watchers) w->Process();
    // Checked before the deadline, so even a timeout of 0 gives everyone one turn.
    if (done()) return true;
    if (NowMs() >= until) return false;
    // Built anew each round because a descriptor can change; poll skips a negative one, such as
    // Fd() gives without a connection.
    std::vector<pollfd> fds{{item_fd(), POLLIN, 0}};
    for (TFakeWatcher* w : watchers) fds.push_back({w->Fd(), POLLIN, 0});
    // Waits at most 10 ms, so that done, the deadline and sd-bus's own call timeouts are looked at
    // even when no descriptor becomes readable.
    poll(fds.data(), fds.size(), 10);
  }
}

}  // namespace quorvel::testing
