// The notification-area icons as StatusNotifierItems on the D-Bus session bus (sd-bus): the
// tray of desktops whose host speaks that protocol instead of, or beside, the XEmbed one.
//
// Each icon owns the bus name org.kde.StatusNotifierItem-<pid>-<key> and is registered under it
// with the session's StatusNotifierWatcher; releasing the name takes it off every host. The
// item serves its picture, tip and title as properties and tells hosts of changes by signal;
// a host's Activate, SecondaryActivate and ContextMenu come back as left, middle and right
// clicks. Nothing here blocks: every call to another peer is asynchronous with a timeout, and
// the connection is driven from the backend's one poll() (Wait, Process). No X in here.
#pragma once

#include "platform/core/geometry.h"
#include "platform/core/input.h"
#include "platform/core/pixels.h"
#include "platform/x11/x11_bus_library.h"
#include "platform/x11/x11_tray_choice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class TX11StatusItem {
 public:
  // A host clicked an icon: the button, and the point it gave.
  using TClickHandler = std::function<void(uint32_t key, TMouseButton, TPoint)>;
  // The offer changed (Offer()).
  using TOfferHandler = std::function<void()>;

  // Connects to the session bus (without waiting for it) at `address`; "" for the user's
  // session bus ($DBUS_SESSION_BUS_ADDRESS). Without one the offer is kNone at once. Every
  // call goes through `library`, which outlives the item.
  TX11StatusItem(const TBusLibrary& library, const std::string& address, std::string id,
                 TClickHandler on_click, TOfferHandler on_offer);
  ~TX11StatusItem();
  TX11StatusItem(const TX11StatusItem&) = delete;
  TX11StatusItem& operator=(const TX11StatusItem&) = delete;

  TSniOffer Offer() const { return offer_; }
  // Shows the icons on the watcher's hosts, or takes them off (they are kept either way).
  void SetActive(bool active);
  bool Active() const { return active_; }

  // A new picture is known by its pointer: a tick that sets one of the pendulum's few
  // pictures copies no pixels, and its bus form is made once for each while hosts read it.
  void Set(uint32_t key, const TSharedPixels& picture);
  void SetTip(uint32_t key, const std::string& tip);
  void Remove(uint32_t key);
  void SetTitle(const std::string& title);

  // The wait: the descriptor and poll() events, and the ms until the bus needs Process
  // without input (-1: none; 0: it has work now). Fd -1 without a bus.
  int Fd() const;
  short Events() const;
  int TimeoutMs() const;
  // Does what the bus has for us: what came in, timeouts that passed. Bounded, so a peer that
  // floods the bus cannot keep the program from its other work: TimeoutMs is 0 then.
  void Process();

  // The icon's bus name (for the tests).
  std::string BusName(uint32_t key) const;
  static constexpr const char* kObjectPath = "/StatusNotifierItem";

 private:
  struct TIcon;

  void Disconnect();
  void SetOffer(TSniOffer offer);
  void AskWatcherOwner();
  void WatcherOwnerIs(const std::string& owner);
  void AskHostRegistered();
  void Show(TIcon& icon);
  void Withdraw(TIcon& icon);
  void Register(TIcon& icon);
  void Emit(const char* signal);
  TIcon* IconFor(sd_bus_message* message);
  const std::vector<uint8_t>& NetworkPixmap(const TSharedPixels& picture);

  static const sd_bus_vtable kVtable[];
  static int OnNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnWatcherSignal(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnWatcherOwner(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnHostRegistered(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnNameRequested(sd_bus_message* m, void* icon, sd_bus_error* error);
  static int OnRegistered(sd_bus_message* m, void* icon, sd_bus_error* error);
  static int OnClickCall(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnScroll(sd_bus_message* m, void* self, sd_bus_error* error);
  static int GetProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                         sd_bus_message* reply, void* self, sd_bus_error* error);

  const TBusLibrary& lib_;
  // kVtable with the loaded library's mark in its first entry.
  std::vector<sd_bus_vtable> vtable_;
  sd_bus* bus_ = nullptr;
  std::string id_;
  std::string title_;
  TClickHandler on_click_;
  TOfferHandler on_offer_;
  TSniOffer offer_ = TSniOffer::kUnknown;
  bool active_ = false;
  std::string watcher_;                // the watcher's unique name; "" for none
  std::vector<sd_bus_slot*> slots_;    // the object and the matches, for the connection's life
  sd_bus_slot* owner_call_ = nullptr;  // the pending question of the watcher's owner
  sd_bus_slot* host_call_ = nullptr;   // of whether it has a host
  std::map<uint32_t, std::unique_ptr<TIcon>> icons_;
  // The pictures hosts read lately, in the bus's form, the latest last; a few, each kept
  // with its picture so that the pointer cannot name other pixels meanwhile.
  struct TPixmap {
    TSharedPixels picture;
    std::vector<uint8_t> bytes;
  };
  std::vector<TPixmap> pixmaps_;
};

}  // namespace forms
