#include "platform/x11/x11_sni.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace forms {

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";
constexpr const char* kBusName = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";

// A peer that does not answer within this is taken for none.
constexpr uint64_t kCallTimeoutUs = 2'000'000;
// Pictures kept in the bus's form: the pendulum swings through three.
constexpr size_t kMostPixmaps = 8;
// Messages handled in one turn of the loop: a peer that floods the bus waits for the next.
constexpr int kMostMessagesAtOnce = 64;
// Signals queued for a bus that does not read them: beyond this, further news is dropped.
constexpr uint64_t kMostQueuedWrites = 64;

constexpr const char* kOwnerChangedMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.kde.StatusNotifierWatcher'";
// The sender cannot be matched by the watcher's well-known name here: each signal's sender is
// checked against the watcher's unique name instead.
constexpr const char* kWatcherSignalsMatch =
    "type='signal',path='/StatusNotifierWatcher',interface='org.kde.StatusNotifierWatcher'";

// The picture as hosts take it: ARGB32 in network byte order, rows from the top.
void ToNetworkArgb(const TPixels& picture, std::vector<uint8_t>& out) {
  out.resize(picture.argb.size() * 4);
  uint8_t* at = out.data();
  for (uint32_t p : picture.argb) {
    *at++ = uint8_t(p >> 24);
    *at++ = uint8_t(p >> 16);
    *at++ = uint8_t(p >> 8);
    *at++ = uint8_t(p);
  }
}

// For a match whose installation fails: the bus stays, the change goes unheard.
int Ignore(sd_bus_message*, void*, sd_bus_error*) {
  return 0;
}

}  // namespace

struct TX11StatusItem::TIcon {
  TX11StatusItem* item = nullptr;
  uint32_t key = 0;
  std::string name;       // the bus name it is registered under
  TSharedPixels picture;  // kept, not copied: it never changes
  std::string tip;
  bool shown = false;      // asked for its name, to be registered
  bool owns_name = false;  // the bus gave it the name
  sd_bus_slot* name_call = nullptr;
  sd_bus_slot* register_call = nullptr;

  void CancelCalls() {
    name_call = item->lib_.sd_bus_slot_unref(name_call);
    register_call = item->lib_.sd_bus_slot_unref(register_call);
  }
};

namespace {

int AppendPixmaps(const TBusLibrary& lib, sd_bus_message* reply, const std::vector<uint8_t>* pixmap,
                  int width, int height) {
  int r = lib.sd_bus_message_open_container(reply, 'a', "(iiay)");
  if (r >= 0 && pixmap && !pixmap->empty()) {
    r = lib.sd_bus_message_open_container(reply, 'r', "iiay");
    if (r >= 0) r = lib.sd_bus_message_append(reply, "ii", width, height);
    if (r >= 0) r = lib.sd_bus_message_append_array(reply, 'y', pixmap->data(), pixmap->size());
    if (r >= 0) r = lib.sd_bus_message_close_container(reply);
  }
  if (r >= 0) r = lib.sd_bus_message_close_container(reply);
  return r;
}

}  // namespace

// SD_BUS_VTABLE_START without the library's mark, which only the loaded library has: the
// constructor sets it into its copy.
#define FORMS_VTABLE_START                              \
  {                                                     \
    .type = _SD_BUS_VTABLE_START, .flags = 0, .x = {    \
      .start = {.element_size = sizeof(sd_bus_vtable),  \
                .features = _SD_BUS_VTABLE_PARAM_NAMES, \
                .vtable_format_reference = nullptr}     \
    }                                                   \
  }

// Properties hosts read; Menu is left out, so that hosts ask for the program's own menu by
// ContextMenu.
const sd_bus_vtable TX11StatusItem::kVtable[] = {
    FORMS_VTABLE_START,
    SD_BUS_PROPERTY("Category", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("Id", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("Title", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("Status", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("WindowId", "i", GetProperty, 0, 0),
    SD_BUS_PROPERTY("IconName", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("IconThemePath", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", GetProperty, 0, 0),
    SD_BUS_PROPERTY("OverlayIconName", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", GetProperty, 0, 0),
    SD_BUS_PROPERTY("AttentionIconName", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", GetProperty, 0, 0),
    SD_BUS_PROPERTY("AttentionMovieName", "s", GetProperty, 0, 0),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", GetProperty, 0, 0),
    SD_BUS_PROPERTY("ItemIsMenu", "b", GetProperty, 0, 0),
    SD_BUS_METHOD("Activate", "ii", "", OnClickCall, 0),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", OnClickCall, 0),
    SD_BUS_METHOD("ContextMenu", "ii", "", OnClickCall, 0),
    SD_BUS_METHOD("Scroll", "is", "", OnScroll, 0),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
    SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END};

TX11StatusItem::TX11StatusItem(const TBusLibrary& library, const std::string& address,
                               std::string id, TClickHandler on_click, TOfferHandler on_offer)
    : lib_(library),
      vtable_(std::begin(kVtable), std::end(kVtable)),
      id_(std::move(id)),
      on_click_(std::move(on_click)),
      on_offer_(std::move(on_offer)) {
  vtable_[0].x.start.vtable_format_reference = lib_.vtable_format;
  int r = address.empty() ? lib_.sd_bus_open_user(&bus_) : lib_.sd_bus_new(&bus_);
  if (r >= 0 && !address.empty()) {
    r = lib_.sd_bus_set_address(bus_, address.c_str());
    if (r >= 0) r = lib_.sd_bus_set_bus_client(bus_, 1);
    if (r >= 0) r = lib_.sd_bus_start(bus_);
  }
  sd_bus_slot* slot = nullptr;
  if (r >= 0)
    r = lib_.sd_bus_add_object_vtable(bus_, &slot, kObjectPath, kItemInterface, vtable_.data(),
                                      this);
  if (r >= 0) slots_.push_back(slot);
  // A match that cannot be set leaves the watcher's changes unheard, nothing worse.
  if (r >= 0 && lib_.sd_bus_add_match_async(bus_, &slot, kOwnerChangedMatch, OnNameOwnerChanged,
                                            Ignore, this) >= 0) {
    slots_.push_back(slot);
  }
  if (r >= 0 && lib_.sd_bus_add_match_async(bus_, &slot, kWatcherSignalsMatch, OnWatcherSignal,
                                            Ignore, this) >= 0) {
    slots_.push_back(slot);
  }
  if (r < 0) {
    Disconnect();
    return;
  }
  AskWatcherOwner();
}

TX11StatusItem::~TX11StatusItem() {
  on_offer_ = nullptr;
  Disconnect();
}

// Without a flush: a bus that does not read must not hold the program. The names go with the
// connection, and with them the icons from every host.
void TX11StatusItem::Disconnect() {
  for (auto& [key, icon] : icons_) {
    icon->CancelCalls();
    icon->owns_name = false;
  }
  owner_call_ = lib_.sd_bus_slot_unref(owner_call_);
  host_call_ = lib_.sd_bus_slot_unref(host_call_);
  for (sd_bus_slot* s : slots_) lib_.sd_bus_slot_unref(s);
  slots_.clear();
  if (bus_) bus_ = lib_.sd_bus_close_unref(bus_);
  watcher_.clear();
  SetOffer(TSniOffer::kNone);
}

void TX11StatusItem::SetOffer(TSniOffer offer) {
  if (offer == offer_) return;
  offer_ = offer;
  if (on_offer_) on_offer_();
}

namespace {

// A call to a peer that answers through `callback` within the timeout, and never starts a
// service that is not running.
int CallAsync(const TBusLibrary& lib, sd_bus* bus, sd_bus_slot** slot, const char* destination,
              const char* path, const char* interface, const char* member,
              sd_bus_message_handler_t callback, void* userdata, const char* types, const char* a,
              const char* b = nullptr) {
  sd_bus_message* m = nullptr;
  int r = lib.sd_bus_message_new_method_call(bus, &m, destination, path, interface, member);
  if (r >= 0) r = lib.sd_bus_message_set_auto_start(m, 0);
  if (r >= 0)
    r = b ? lib.sd_bus_message_append(m, types, a, b) : lib.sd_bus_message_append(m, types, a);
  if (r >= 0) r = lib.sd_bus_call_async(bus, slot, m, callback, userdata, kCallTimeoutUs);
  lib.sd_bus_message_unref(m);
  return r;
}

}  // namespace

void TX11StatusItem::AskWatcherOwner() {
  owner_call_ = lib_.sd_bus_slot_unref(owner_call_);
  if (CallAsync(lib_, bus_, &owner_call_, kBusName, kBusPath, kBusName, "GetNameOwner",
                OnWatcherOwner, this, "s", kWatcherName) < 0) {
    SetOffer(TSniOffer::kNone);
  }
}

int TX11StatusItem::OnWatcherOwner(sd_bus_message* m, void* self, sd_bus_error*) {
  auto* item = static_cast<TX11StatusItem*>(self);
  const TBusLibrary& lib = item->lib_;
  item->owner_call_ = lib.sd_bus_slot_unref(item->owner_call_);
  const char* owner = nullptr;
  if (lib.sd_bus_message_is_method_error(m, nullptr) ||
      lib.sd_bus_message_read(m, "s", &owner) < 0 || !owner) {
    owner = "";
  }
  item->WatcherOwnerIs(owner);
  return 0;
}

int TX11StatusItem::OnNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*) {
  auto* item = static_cast<TX11StatusItem*>(self);
  const TBusLibrary& lib = item->lib_;
  const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
  if (lib.sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) < 0) return 0;
  if (std::strcmp(name, kWatcherName) != 0) return 0;
  // A change that overtook the question of the owner answers it.
  item->owner_call_ = lib.sd_bus_slot_unref(item->owner_call_);
  item->WatcherOwnerIs(new_owner);
  return 0;
}

// A new watcher knows none of our icons: each is registered with it again once it says it has
// a host. Until it answers, the offer is unknown, so the icon waits where it is.
void TX11StatusItem::WatcherOwnerIs(const std::string& owner) {
  if (owner == watcher_ && offer_ != TSniOffer::kUnknown) return;
  watcher_ = owner;
  for (auto& [key, icon] : icons_)
    icon->register_call = lib_.sd_bus_slot_unref(icon->register_call);
  if (watcher_.empty()) {
    host_call_ = lib_.sd_bus_slot_unref(host_call_);
    SetOffer(TSniOffer::kNone);
    return;
  }
  SetOffer(TSniOffer::kUnknown);
  AskHostRegistered();
  for (auto& [key, icon] : icons_) {
    if (icon->owns_name) Register(*icon);
  }
}

void TX11StatusItem::AskHostRegistered() {
  host_call_ = lib_.sd_bus_slot_unref(host_call_);
  if (CallAsync(lib_, bus_, &host_call_, watcher_.c_str(), kWatcherPath,
                "org.freedesktop.DBus.Properties", "Get", OnHostRegistered, this, "ss",
                kWatcherInterface, "IsStatusNotifierHostRegistered") < 0) {
    SetOffer(TSniOffer::kNone);
  }
}

// Anything but a boolean in a variant is no host.
int TX11StatusItem::OnHostRegistered(sd_bus_message* m, void* self, sd_bus_error*) {
  auto* item = static_cast<TX11StatusItem*>(self);
  const TBusLibrary& lib = item->lib_;
  item->host_call_ = lib.sd_bus_slot_unref(item->host_call_);
  int host = 0;
  bool read = !lib.sd_bus_message_is_method_error(m, nullptr) &&
              lib.sd_bus_message_enter_container(m, 'v', "b") > 0 &&
              lib.sd_bus_message_read(m, "b", &host) > 0;
  item->SetOffer(read && host ? TSniOffer::kHost : TSniOffer::kNone);
  return 0;
}

int TX11StatusItem::OnWatcherSignal(sd_bus_message* m, void* self, sd_bus_error*) {
  auto* item = static_cast<TX11StatusItem*>(self);
  const TBusLibrary& lib = item->lib_;
  const char* sender = lib.sd_bus_message_get_sender(m);
  if (item->watcher_.empty() || !sender || item->watcher_ != sender) return 0;
  if (lib.sd_bus_message_is_signal(m, kWatcherInterface, "StatusNotifierHostRegistered") ||
      lib.sd_bus_message_is_signal(m, kWatcherInterface, "StatusNotifierHostUnregistered")) {
    item->AskHostRegistered();
  }
  return 0;
}

void TX11StatusItem::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  for (auto& [key, icon] : icons_) {
    if (active) {
      Show(*icon);
    } else {
      Withdraw(*icon);
    }
  }
}

// Asks for the icon's name; once the bus gives it, registers it with the watcher.
void TX11StatusItem::Show(TIcon& icon) {
  if (!bus_ || icon.shown) return;
  icon.shown = true;
  icon.name_call = lib_.sd_bus_slot_unref(icon.name_call);
  sd_bus_message* m = nullptr;
  int r =
      lib_.sd_bus_message_new_method_call(bus_, &m, kBusName, kBusPath, kBusName, "RequestName");
  if (r >= 0) r = lib_.sd_bus_message_append(m, "su", icon.name.c_str(), 4u);  // DO_NOT_QUEUE
  if (r >= 0)
    lib_.sd_bus_call_async(bus_, &icon.name_call, m, OnNameRequested, &icon, kCallTimeoutUs);
  lib_.sd_bus_message_unref(m);
}

int TX11StatusItem::OnNameRequested(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* icon = static_cast<TIcon*>(data);
  const TBusLibrary& lib = icon->item->lib_;
  icon->name_call = lib.sd_bus_slot_unref(icon->name_call);
  uint32_t result = 0;
  if (lib.sd_bus_message_is_method_error(m, nullptr) ||
      lib.sd_bus_message_read(m, "u", &result) < 0) {
    return 0;
  }
  // 1: the primary owner now, 4: already.
  if (result != 1 && result != 4) return 0;
  icon->owns_name = true;
  if (!icon->item->watcher_.empty()) icon->item->Register(*icon);
  return 0;
}

void TX11StatusItem::Register(TIcon& icon) {
  icon.register_call = lib_.sd_bus_slot_unref(icon.register_call);
  CallAsync(lib_, bus_, &icon.register_call, watcher_.c_str(), kWatcherPath, kWatcherInterface,
            "RegisterStatusNotifierItem", OnRegistered, &icon, "s", icon.name.c_str());
}

// A watcher that refuses the icon cannot show it: the offer is none until it changes.
int TX11StatusItem::OnRegistered(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* icon = static_cast<TIcon*>(data);
  const TBusLibrary& lib = icon->item->lib_;
  icon->register_call = lib.sd_bus_slot_unref(icon->register_call);
  if (lib.sd_bus_message_is_method_error(m, nullptr)) icon->item->SetOffer(TSniOffer::kNone);
  return 0;
}

// Giving the name back takes the icon off the watcher and its hosts.
void TX11StatusItem::Withdraw(TIcon& icon) {
  if (!icon.shown) return;
  icon.shown = false;
  icon.CancelCalls();
  if (!bus_) return;
  icon.owns_name = false;
  sd_bus_message* m = nullptr;
  int r =
      lib_.sd_bus_message_new_method_call(bus_, &m, kBusName, kBusPath, kBusName, "ReleaseName");
  if (r >= 0) r = lib_.sd_bus_message_append(m, "s", icon.name.c_str());
  if (r >= 0) r = lib_.sd_bus_message_set_expect_reply(m, 0);
  if (r >= 0) lib_.sd_bus_send(bus_, m, nullptr);
  lib_.sd_bus_message_unref(m);
}

void TX11StatusItem::Set(uint32_t key, const TSharedPixels& picture) {
  auto& slot = icons_[key];
  if (!slot) {
    slot = std::make_unique<TIcon>();
    slot->item = this;
    slot->key = key;
    slot->name = BusName(key);
    slot->picture = picture;
    if (active_) Show(*slot);
    return;
  }
  if (slot->picture == picture) return;
  slot->picture = picture;
  if (slot->owns_name) Emit("NewIcon");
}

void TX11StatusItem::SetTip(uint32_t key, const std::string& tip) {
  auto found = icons_.find(key);
  if (found == icons_.end() || found->second->tip == tip) return;
  found->second->tip = tip;
  if (found->second->owns_name) Emit("NewToolTip");
}

void TX11StatusItem::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  for (auto& [key, icon] : icons_) {
    if (icon->owns_name) {
      Emit("NewTitle");
      return;
    }
  }
}

void TX11StatusItem::Remove(uint32_t key) {
  auto found = icons_.find(key);
  if (found == icons_.end()) return;
  Withdraw(*found->second);
  found->second->CancelCalls();
  icons_.erase(found);
}

// Hosts listen for the item's signals by its name; every icon shares the one object.
void TX11StatusItem::Emit(const char* signal) {
  if (!bus_) return;
  uint64_t queued = 0;
  if (lib_.sd_bus_get_n_queued_write(bus_, &queued) >= 0 && queued >= kMostQueuedWrites) return;
  lib_.sd_bus_emit_signal(bus_, kObjectPath, kItemInterface, signal, nullptr);
}

std::string TX11StatusItem::BusName(uint32_t key) const {
  return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(key);
}

// The icon a call is for: the one whose name it was sent to; a call to our unique name is
// for the first icon on show.
TX11StatusItem::TIcon* TX11StatusItem::IconFor(sd_bus_message* message) {
  const char* destination = message ? lib_.sd_bus_message_get_destination(message) : nullptr;
  TIcon* first = nullptr;
  for (auto& [key, icon] : icons_) {
    if (destination && icon->name == destination) return icon.get();
    if (!first && icon->owns_name) first = icon.get();
  }
  return first;
}

int TX11StatusItem::OnClickCall(sd_bus_message* m, void* self, sd_bus_error* error) {
  auto* item = static_cast<TX11StatusItem*>(self);
  const TBusLibrary& lib = item->lib_;
  int32_t x = 0, y = 0;
  if (lib.sd_bus_message_read(m, "ii", &x, &y) < 0) {
    return lib.sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "Two integers expected");
  }
  TIcon* icon = item->IconFor(m);
  if (!icon) return lib.sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "No such icon");
  const char* member = lib.sd_bus_message_get_member(m);
  TMouseButton button = std::strcmp(member, "Activate") == 0      ? TMouseButton::mbLeft
                        : std::strcmp(member, "ContextMenu") == 0 ? TMouseButton::mbRight
                                                                  : TMouseButton::mbMiddle;
  uint32_t key = icon->key;
  lib.sd_bus_reply_method_return(m, "");
  if (item->on_click_) item->on_click_(key, button, {x, y});
  return 1;
}

int TX11StatusItem::OnScroll(sd_bus_message* m, void* self, sd_bus_error*) {
  const TBusLibrary& lib = static_cast<TX11StatusItem*>(self)->lib_;
  lib.sd_bus_reply_method_return(m, "");
  return 1;
}

int TX11StatusItem::GetProperty(sd_bus* bus, const char*, const char*, const char* property,
                                sd_bus_message* reply, void* self, sd_bus_error* error) {
  auto* item = static_cast<TX11StatusItem*>(self);
  const TBusLibrary& lib = item->lib_;
  TIcon* icon = item->IconFor(lib.sd_bus_get_current_message(bus));
  if (!icon) return lib.sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "No such icon");
  std::string_view p(property);
  if (p == "Category") return lib.sd_bus_message_append(reply, "s", "ApplicationStatus");
  if (p == "Id") return lib.sd_bus_message_append(reply, "s", item->id_.c_str());
  if (p == "Title") return lib.sd_bus_message_append(reply, "s", item->title_.c_str());
  if (p == "Status") return lib.sd_bus_message_append(reply, "s", "Active");
  if (p == "WindowId") return lib.sd_bus_message_append(reply, "i", 0);
  if (p == "ItemIsMenu") return lib.sd_bus_message_append(reply, "b", 0);
  if (p == "IconPixmap") {
    const TPixels& picture = *icon->picture;
    return AppendPixmaps(lib, reply, &item->NetworkPixmap(icon->picture), picture.width,
                         picture.height);
  }
  if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") {
    return AppendPixmaps(lib, reply, nullptr, 0, 0);
  }
  if (p == "ToolTip") {
    int r = lib.sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
    if (r >= 0) r = lib.sd_bus_message_append(reply, "s", "");
    if (r >= 0) r = AppendPixmaps(lib, reply, nullptr, 0, 0);
    if (r >= 0) r = lib.sd_bus_message_append(reply, "ss", icon->tip.c_str(), "");
    if (r >= 0) r = lib.sd_bus_message_close_container(reply);
    return r;
  }
  return lib.sd_bus_message_append(reply, "s", "");  // the names of icons we do not have
}

// Converted once for each picture while it is among the latest few read.
const std::vector<uint8_t>& TX11StatusItem::NetworkPixmap(const TSharedPixels& picture) {
  auto found = std::find_if(pixmaps_.begin(), pixmaps_.end(),
                            [&](const TPixmap& p) { return p.picture == picture; });
  if (found != pixmaps_.end()) return found->bytes;
  if (pixmaps_.size() >= kMostPixmaps) pixmaps_.erase(pixmaps_.begin());
  pixmaps_.push_back({picture, {}});
  ToNetworkArgb(*picture, pixmaps_.back().bytes);
  return pixmaps_.back().bytes;
}

int TX11StatusItem::Fd() const {
  return bus_ ? lib_.sd_bus_get_fd(bus_) : -1;
}

short TX11StatusItem::Events() const {
  int events = bus_ ? lib_.sd_bus_get_events(bus_) : 0;
  return short(events < 0 ? 0 : events);
}

int TX11StatusItem::TimeoutMs() const {
  uint64_t at = 0;
  if (!bus_ || lib_.sd_bus_get_timeout(bus_, &at) <= 0 || at == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t now_us = uint64_t(now.tv_sec) * 1'000'000 + uint64_t(now.tv_nsec) / 1000;
  if (at <= now_us) return 0;
  uint64_t ms = (at - now_us + 999) / 1000;
  return ms > 1'000'000 ? 1'000'000 : int(ms);
}

void TX11StatusItem::Process() {
  for (int i = 0; bus_ && i < kMostMessagesAtOnce; ++i) {
    int r = lib_.sd_bus_process(bus_, nullptr);
    if (r < 0 && lib_.sd_bus_is_open(bus_) <= 0) {
      Disconnect();  // the bus went away: the icons go back to XEmbed, if a host is there
      return;
    }
    if (r <= 0) return;
  }
}

}  // namespace forms
