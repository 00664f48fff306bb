#include "platform/x11/x11_tray.h"
#include "platform/x11/x11_buttons.h"

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_pictures.h"
#include "platform/x11/x11_properties.h"
#include "platform/x11/x11_tray_faces.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

namespace forms {

namespace {

constexpr long kTrayRequestDock = 0;  // SYSTEM_TRAY_REQUEST_DOCK
constexpr long kXEmbedEmbeddedNotify = 0;
constexpr long kXEmbedFocusIn = 4;
constexpr long kXEmbedFocusNext = 6;
constexpr long kXEmbedFocusPrev = 7;
constexpr long kXEmbedFocusFirst = 1;
constexpr long kXEmbedFocusLast = 2;
constexpr long kXEmbedMapped = 1;

// The size an icon asks for; a host that sees no size hints may give it a sliver.
constexpr int kTrayIconSize = 32;

constexpr long kIconEvents = ExposureMask | StructureNotifyMask | ButtonPressMask |
                             ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                             PointerMotionMask;

}  // namespace

// One icon: its picture, and its window while it has one. The window follows the host's
// visual: with an alpha channel it draws transparency itself, without one it shows the
// host's background (ParentRelative) and paints only the opaque pixels through a mask.
struct TX11TrayIcon {
  // Known by its pointer: each picture loaded is a new one, so a tick compares no pixels.
  TSharedPixels picture;

  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;  // our own, for a visual that is not the screen's default
  bool alpha = false;
  GC gc = nullptr;
  int width = 0;  // the window's size, as the server last told it
  int height = 0;
  TRect box;  // where in the window the picture goes
  // Drawn before the server told of a resize: the server cleared the window at the resize,
  // and what was drawn after it for the old size is still there.
  bool stale = false;
  // Each picture shown so far, scaled once for the box and kept on the server, with the
  // pixels to clear when it follows each other one: the pendulum's few pictures then cost
  // one copy a tick, not a new image.
  struct TFace {
    uint64_t id = 0;
    TSharedPixels source;  // kept, so that its address names it
    TPixels scaled;
    // Its pixmaps, looked up once: `scaled` never changes, and `pictures` lets them go only
    // with the face (Forget, ForgetFaces), so a tick compares no pixels to find them.
    const TX11Picture* server = nullptr;
    std::map<uint64_t, std::vector<TRect>> clear_after;  // by the id of the face before
  };
  static constexpr size_t kMaxFaces = 8;
  std::vector<std::unique_ptr<TFace>> faces;
  uint64_t next_face_id = 0;
  std::unique_ptr<TX11Pictures> pictures;  // for this window's visual and depth
  TFace* current = nullptr;                // the face on the window
  Window host = 0;                         // the host asked to dock it; 0 while not docked
  Window embedder = 0;                     // the host's window we sit in

  // The faces no longer fit (a new window, visual or box).
  void ForgetFaces() {
    faces.clear();
    current = nullptr;
    pictures.reset();
  }

  // Our X resources; the window itself is destroyed only when `destroy` (it may already be
  // gone with its host).
  void Release(Display* display, bool destroy) {
    ForgetFaces();
    if (gc) XFreeGC(display, gc);
    if (window && destroy) {
      XSelectInput(display, window, NoEventMask);
      XDestroyWindow(display, window);
    }
    if (colormap) XFreeColormap(display, colormap);
    gc = nullptr;
    window = 0;
    colormap = 0;
    host = embedder = 0;
  }

  // The window's new size; the faces are scaled again only when the box changes size.
  void Resize(int new_width, int new_height) {
    width = new_width;
    height = new_height;
    TRect was = box;
    box = TrayPictureBox(width, height);
    if (box.Width() != was.Width()) ForgetFaces();
    stale = true;
  }

  // Makes the face of `picture` current, scaling it unless it was scaled before.
  void SelectFace(Display* display) {
    for (auto& f : faces) {
      if (f->source == picture) {
        current = f.get();
        return;
      }
    }
    if (!pictures) pictures = std::make_unique<TX11Pictures>(display, visual, depth, kMaxFaces);
    if (faces.size() >= kMaxFaces) {
      // Forget the oldest face that is not on the window.
      auto oldest = faces.front().get() == current ? faces.begin() + 1 : faces.begin();
      pictures->Forget((*oldest)->scaled);
      faces.erase(oldest);
    }
    auto face = std::make_unique<TFace>();
    face->id = ++next_face_id;
    face->source = picture;
    face->scaled = ScaleToSide(*picture, box.Width());
    faces.push_back(std::move(face));
    current = faces.back().get();
  }

  void Paint(Display* display) {
    if (!window || box.Empty()) return;
    if (!current) SelectFace(display);
    if (stale) XClearWindow(display, window);
    stale = false;
    if (!current->server) current->server = &pictures->Get(current->scaled);
    const TX11Picture& p = *current->server;
    XSetClipMask(display, gc, alpha ? None : p.mask);
    XSetClipOrigin(display, gc, box.left, box.top);
    XCopyArea(display, p.pixmap, window, gc, 0, 0, box.Width(), box.Height(), box.left, box.top);
  }

  // A new picture: put it up in one copy, clearing what the old one covered and it does not.
  void Redraw(Display* display) {
    if (!window || box.Empty()) return;
    TFace* previous = current;  // never the face SelectFace forgets
    SelectFace(display);
    if (!alpha && previous && previous != current) {
      auto [at, fresh] = current->clear_after.try_emplace(previous->id);
      if (fresh) at->second = UncoveredRects(previous->scaled, current->scaled);
      for (const TRect& r : at->second) {
        XClearArea(display, window, box.left + r.left, box.top + r.top, r.Width(), r.Height(),
                   False);
      }
    }
    Paint(display);
  }
};

TX11Tray::TX11Tray(Display* display, int screen, TMouseHandler on_mouse, TLeaveHandler on_leave)
    : display_(display),
      screen_(screen),
      root_(RootWindow(display, screen)),
      on_mouse_(std::move(on_mouse)),
      on_leave_(std::move(on_leave)) {
  auto intern = [display](const std::string& name) {
    return XInternAtom(display, name.c_str(), False);
  };
  selection_atom_ = intern("_NET_SYSTEM_TRAY_S" + std::to_string(screen));
  opcode_atom_ = intern("_NET_SYSTEM_TRAY_OPCODE");
  visual_atom_ = intern("_NET_SYSTEM_TRAY_VISUAL");
  manager_atom_ = intern("MANAGER");
  xembed_atom_ = intern("_XEMBED");
  xembed_info_atom_ = intern("_XEMBED_INFO");
  TrackHost();
}

TX11Tray::~TX11Tray() {
  for (auto& [key, icon] : icons_) icon->Release(display_, true);
  if (host_) {
    TX11ErrorTrap trap(display_);
    XSelectInput(display_, host_, NoEventMask);
  }
  XFlush(display_);
}

// The window field is not checked: it should name the root, but some hosts leave it 0.
bool TX11Tray::IsManagerMessage(const XEvent& event) const {
  return event.type == ClientMessage && event.xclient.message_type == manager_atom_ &&
         Atom(event.xclient.data.l[1]) == selection_atom_;
}

// Finds the host and watches it for its end. Requests on its windows run in a trap, since
// it may exit between any two; the server is grabbed so the owner cannot change between the
// question and the watch.
void TX11Tray::TrackHost() {
  if (host_) {  // a host we are leaving, perhaps gone already
    TX11ErrorTrap trap(display_);
    XSelectInput(display_, host_, NoEventMask);
  }
  ForgetHost();
  TX11ErrorTrap trap(display_);
  XGrabServer(display_);
  Window owner = XGetSelectionOwner(display_, selection_atom_);
  // Any client can name any window the owner: never the root or one of ours.
  if (owner != None && (owner == root_ || ListenedToAlready(display_, owner))) owner = None;
  if (owner != None) XSelectInput(display_, owner, StructureNotifyMask);
  XUngrabServer(display_);
  if (owner == None || trap.Failed()) return;
  host_ = owner;
  ReadHostVisual();
}

// The visual the host wants its icons in, if it says; only TrueColor ones are taken.
void TX11Tray::ReadHostVisual() {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  bool read = XGetWindowProperty(display_, host_, visual_atom_, 0, 1, False, XA_VISUALID, &type,
                                 &format, &count, &rest, &data) == Success;
  XVisualInfo wanted{};
  bool valid = read && data && format == 32 && count == 1;
  if (valid) wanted.visualid = VisualID(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  if (!valid) return;
  wanted.screen = screen_;
  int found = 0;
  XVisualInfo* info = XGetVisualInfo(display_, VisualIDMask | VisualScreenMask, &wanted, &found);
  if (info && found > 0 && info->c_class == TrueColor) {
    host_visual_ = info->visual;
    host_depth_ = info->depth;
  }
  if (info) XFree(info);
}

void TX11Tray::ForgetHost() {
  host_ = 0;
  host_visual_ = nullptr;
  host_depth_ = 0;
}

void TX11Tray::DockAll() {
  for (auto& [key, icon] : icons_) {
    if (icon->host != host_) Dock(*icon);
  }
}

void TX11Tray::Dock(TX11TrayIcon& icon) {
  if (!host_ || !active_) return;
  EnsureWindow(icon);
  icon.host = host_;
  TX11ErrorTrap trap(display_);
  SendClientMessage(display_, host_, NoEventMask, host_, opcode_atom_,
                    {CurrentTime, kTrayRequestDock, long(icon.window), 0, 0});
}

// Makes the icon's window in the host's visual, replacing one made for another host.
void TX11Tray::EnsureWindow(TX11TrayIcon& icon) {
  Visual* visual = host_visual_ ? host_visual_ : DefaultVisual(display_, screen_);
  int depth = host_visual_ ? host_depth_ : DefaultDepth(display_, screen_);
  if (icon.window && icon.visual == visual) return;
  icon.Release(display_, true);
  icon.visual = visual;
  icon.depth = depth;
  icon.alpha = depth == 32;
  icon.Resize(kTrayIconSize, kTrayIconSize);
  CreateIconWindow(icon);
  icon.gc = XCreateGC(display_, icon.window, 0, nullptr);
  XSetGraphicsExposures(display_, icon.gc, False);  // copies come from whole pixmaps
}

void TX11Tray::CreateIconWindow(TX11TrayIcon& icon) {
  XSetWindowAttributes a{};
  unsigned long fields = CWEventMask;
  a.event_mask = kIconEvents;
  if (icon.alpha) {
    a.background_pixel = 0;
    fields |= CWBackPixel;
  } else {
    a.background_pixmap = ParentRelative;
    fields |= CWBackPixmap;
  }
  if (icon.visual != DefaultVisual(display_, screen_)) {
    icon.colormap = XCreateColormap(display_, root_, icon.visual, AllocNone);
    a.colormap = icon.colormap;
    a.border_pixel = 0;  // a foreign visual needs its own colormap and border
    fields |= CWColormap | CWBorderPixel;
  }
  icon.window = XCreateWindow(display_, root_, 0, 0, icon.width, icon.height, 0, icon.depth,
                              InputOutput, icon.visual, fields, &a);
  QuietX11ErrorsOf(icon.window);  // it goes down with a host that does not hand it back

  if (XSizeHints* hints = XAllocSizeHints()) {
    hints->flags = PMinSize | PBaseSize;
    hints->min_width = hints->base_width = kTrayIconSize;
    hints->min_height = hints->base_height = kTrayIconSize;
    XSetWMNormalHints(display_, icon.window, hints);
    XFree(hints);
  }
  SetLongsProperty(display_, icon.window, xembed_info_atom_, xembed_info_atom_, {0, kXEmbedMapped});
}

TX11Tray::TIconMap::iterator TX11Tray::FindByWindow(Window window) {
  return std::find_if(icons_.begin(), icons_.end(),
                      [window](const auto& entry) { return entry.second->window == window; });
}

bool TX11Tray::HandleEvent(const XEvent& event) {
  if (IsManagerMessage(event)) {
    TrackHost();
    DockAll();
    return true;
  }
  Window window = event.xany.window;
  if (window == None) return false;
  if (host_ && window == host_) {
    if (event.type == DestroyNotify) {  // the icons wait for the next host
      ForgetHost();
      for (auto& [key, icon] : icons_) icon->host = 0;
    }
    return true;
  }
  auto found = FindByWindow(window);
  if (found == icons_.end()) return false;
  OnIconEvent(found->first, *found->second, event);
  return true;
}

void TX11Tray::OnIconEvent(uint32_t key, TX11TrayIcon& icon, const XEvent& event) {
  switch (event.type) {
    case Expose:
      OnExpose(icon);
      break;
    case ConfigureNotify:
      OnConfigure(icon, event.xconfigure);
      break;
    case ReparentNotify:
      OnReparent(key, icon, event.xreparent);
      break;
    case DestroyNotify:  // went down with a host that did not hand it back
      icon.Release(display_, false);
      on_leave_(key);
      break;
    case ClientMessage:
      if (event.xclient.message_type == xembed_atom_) OnXEmbed(icon, event.xclient);
      break;
    case ButtonPress:
    case ButtonRelease:
      OnButton(key, event.xbutton);
      break;
    case MotionNotify:
      OnPointer(key, icon, event.xmotion.x_root, event.xmotion.y_root, event.xmotion.x,
                event.xmotion.y);
      break;
    case EnterNotify:
      OnPointer(key, icon, event.xcrossing.x_root, event.xcrossing.y_root, event.xcrossing.x,
                event.xcrossing.y);
      break;
    case LeaveNotify:
      on_leave_(key);
      break;
  }
}

// One paint for all the exposures already queued: each paints the whole picture.
void TX11Tray::OnExpose(TX11TrayIcon& icon) {
  XEvent later;
  while (XCheckTypedWindowEvent(display_, icon.window, Expose, &later)) {
  }
  icon.Paint(display_);
}

// The size is the server's: a ConfigureNotify that another client sent says nothing about
// the window. Of a storm of resizes, only the latest queued one counts. A resize discards
// the contents and exposes the whole window, which paints the picture again.
void TX11Tray::OnConfigure(TX11TrayIcon& icon, const XConfigureEvent& event) {
  bool real = !event.send_event;
  int width = event.width, height = event.height;
  XEvent later;
  while (XCheckTypedWindowEvent(display_, icon.window, ConfigureNotify, &later)) {
    if (later.xconfigure.send_event) continue;
    real = true;
    width = later.xconfigure.width;
    height = later.xconfigure.height;
  }
  if (real && (width != icon.width || height != icon.height)) icon.Resize(width, height);
}

// Back on the root means the host let go of us (it ended, or dropped the icon): stay out of
// sight until a host takes us again.
void TX11Tray::OnReparent(uint32_t key, TX11TrayIcon& icon, const XReparentEvent& event) {
  if (event.parent == root_) {
    XUnmapWindow(display_, icon.window);
    icon.host = icon.embedder = 0;
    on_leave_(key);
  } else {
    icon.embedder = event.parent;
  }
}

void TX11Tray::OnXEmbed(TX11TrayIcon& icon, const XClientMessageEvent& event) {
  long message = event.data.l[1];
  if (message == kXEmbedEmbeddedNotify) {
    icon.embedder = Window(event.data.l[3]);
    return;
  }
  // Nothing in the icon takes the keyboard: pass focus that tabs into it on to the host.
  long detail = event.data.l[2];
  if (message != kXEmbedFocusIn || !icon.embedder) return;
  if (detail != kXEmbedFocusFirst && detail != kXEmbedFocusLast) return;
  long next = detail == kXEmbedFocusFirst ? kXEmbedFocusNext : kXEmbedFocusPrev;
  TX11ErrorTrap trap(display_);
  SendClientMessage(display_, icon.embedder, NoEventMask, icon.embedder, xembed_atom_,
                    {event.data.l[0], next, 0, 0, 0});
}

void TX11Tray::OnButton(uint32_t key, const XButtonEvent& event) {
  TMouseButton button;
  if (!ButtonFromX(event.button, button)) return;
  TMouseAction action = event.type == ButtonPress ? TMouseAction::kPress : TMouseAction::kRelease;
  // Only a move's slot is used (the tip is placed by it), so a button carries none.
  on_mouse_(key, action, button, {event.x_root, event.y_root}, TRect{});
}

void TX11Tray::OnPointer(uint32_t key, const TX11TrayIcon& icon, int root_x, int root_y, int x,
                         int y) {
  on_mouse_(key, TMouseAction::kMove, TMouseButton::mbLeft, {root_x, root_y},
            TRect::FromSize(root_x - x, root_y - y, icon.width, icon.height));
}

void TX11Tray::Set(uint32_t key, const TSharedPixels& icon) {
  auto& slot = icons_[key];
  if (!slot) {
    slot = std::make_unique<TX11TrayIcon>();
    slot->picture = icon;
    Dock(*slot);  // without a host it waits, windowless, for one
    return;
  }
  if (slot->picture == icon) return;
  slot->picture = icon;
  slot->Redraw(display_);
}

const TPixels* TX11Tray::Picture(uint32_t key) const {
  auto found = icons_.find(key);
  return found == icons_.end() ? nullptr : found->second->picture.get();
}

void TX11Tray::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active) {
    DockAll();
    return;
  }
  // Destroying the window takes it out of the host; the pointer is off it then.
  for (auto& [key, icon] : icons_) {
    if (!icon->window) continue;
    icon->Release(display_, true);
    on_leave_(key);
  }
  XFlush(display_);
}

void TX11Tray::Remove(uint32_t key) {
  auto found = icons_.find(key);
  if (found == icons_.end()) return;
  found->second->Release(display_, true);
  icons_.erase(found);
}

}  // namespace forms
