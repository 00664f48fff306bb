#include "platform/x11/x11_tray.h"

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_fonts.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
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
constexpr int kHoverDelayMs = 600;

const TFontRequest kTipFont = {kSystemFontName, 12, false};
constexpr TRgb kTipInk = {0, 0, 0};
constexpr TRgb kTipPaper = {255, 255, 225};
constexpr int kTipPadX = 3;
constexpr int kTipPadY = 1;
constexpr int kTipBelowPointer = 20;  // clears the arrow cursor

constexpr long kIconEvents = ExposureMask | StructureNotifyMask | ButtonPressMask |
                             ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                             PointerMotionMask;

// The picture scaled into the centred square that fits the slot, nearest neighbour so the
// mask keeps its hard edge; the rest of the slot is transparent.
std::vector<uint32_t> TrayScaleToSlot(const TPixels& picture, int width, int height) {
  std::vector<uint32_t> out(size_t(width) * height, 0);
  int side = std::min(width, height);
  if (picture.Empty() || side <= 0) return out;
  int left = (width - side) / 2;
  int top = (height - side) / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      out[size_t(top + y) * width + left + x] =
          picture.At(x * picture.width / side, y * picture.height / side);
    }
  }
  return out;
}

unsigned long TrayChannel(unsigned value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  unsigned long scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

// The pixel value for an ARGB pixel in a TrueColor visual. Bits of the depth outside the
// colour masks are alpha (the ARGB visuals hosts offer); transparent is all zero, which is
// also premultiplied transparent.
unsigned long TrayPixelValue(const Visual* visual, int depth, uint32_t argb) {
  if ((argb >> 24) == 0) return 0;
  unsigned long rgb = TrayChannel((argb >> 16) & 0xff, visual->red_mask) |
                      TrayChannel((argb >> 8) & 0xff, visual->green_mask) |
                      TrayChannel(argb & 0xff, visual->blue_mask);
  unsigned long all = depth >= int(sizeof(unsigned long) * 8) ? ~0UL : (1UL << depth) - 1;
  unsigned long alpha = all & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
  return rgb | alpha;
}

XImage* TrayNewImage(Display* display, Visual* visual, int depth, int format, int width,
                     int height) {
  XImage* image = XCreateImage(display, visual, depth, format, 0, nullptr, width, height,
                               format == ZPixmap ? 32 : 8, 0);
  if (image) image->data = static_cast<char*>(calloc(size_t(image->bytes_per_line), height));
  return image;
}

// Clears the pixels that showed the old picture and are transparent in the new one, so the
// host's background comes back there without the rest of the icon blinking.
void TrayClearUncovered(Display* display, Window window, int width, const std::vector<uint8_t>& was,
                        const std::vector<uint8_t>& now) {
  int height = width > 0 ? int(was.size()) / width : 0;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      size_t i = size_t(y) * width + x;
      if (!was[i] || now[i]) {
        ++x;
        continue;
      }
      int run = 0;
      while (x + run < width && was[i + run] && !now[i + run]) ++run;
      XClearArea(display, window, x, y, run, 1, False);
      x += run;
    }
  }
}

}  // namespace

// One icon: its picture, and its window while it has one. The window follows the host's
// visual: with an alpha channel it draws transparency itself, without one it shows the
// host's background (ParentRelative) and paints only the opaque pixels through a mask.
struct TX11TrayIcon {
  TPixels picture;
  std::string tip;

  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;  // our own, for a visual that is not the screen's default
  bool alpha = false;
  GC gc = nullptr;
  int width = 0;
  int height = 0;
  // Each picture shown so far, composed once for the current slot: the pendulum's few frames
  // then cost one copy a tick, not a new image.
  struct TFace {
    TPixels source;
    Pixmap pixels = 0;            // the scaled picture, composed off screen
    Pixmap mask = 0;              // its opaque pixels, when the window has no alpha
    std::vector<uint8_t> opaque;  // which pixels it covers
  };
  static constexpr size_t kMaxFaces = 8;
  std::vector<std::unique_ptr<TFace>> faces;
  TFace* current = nullptr;  // the face on the window
  Window host = 0;           // the host asked to dock it; 0 while not docked
  Window embedder = 0;       // the host's window we sit in

  // The composed faces no longer fit (a new window, visual or size).
  void FreeFaces(Display* display) {
    for (auto& f : faces) Free(display, *f);
    faces.clear();
    current = nullptr;
  }

  // Our X resources; the window itself is destroyed only when `destroy` (it may already be
  // gone with its host).
  void Release(Display* display, bool destroy) {
    FreeFaces(display);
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

  static void Free(Display* display, const TFace& f) {
    if (f.pixels) XFreePixmap(display, f.pixels);
    if (f.mask) XFreePixmap(display, f.mask);
  }

  // Makes the face of `picture` current, composing it unless it was composed before.
  void SelectFace(Display* display) {
    for (auto& f : faces) {
      if (f->source == picture) {
        current = f.get();
        return;
      }
    }
    if (faces.size() >= kMaxFaces) {
      // Forget the oldest face that is not on the window.
      auto oldest = faces.front().get() == current ? faces.begin() + 1 : faces.begin();
      Free(display, **oldest);
      faces.erase(oldest);
    }
    faces.push_back(std::make_unique<TFace>(BuildFace(display)));
    current = faces.back().get();
  }

  TFace BuildFace(Display* display) {
    TFace f;
    f.source = picture;
    std::vector<uint32_t> argb = TrayScaleToSlot(picture, width, height);
    f.opaque.resize(argb.size());
    XImage* colours = TrayNewImage(display, visual, depth, ZPixmap, width, height);
    XImage* bits = TrayNewImage(display, visual, 1, XYBitmap, width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t p = argb[size_t(y) * width + x];
        f.opaque[size_t(y) * width + x] = (p >> 24) != 0;
        XPutPixel(colours, x, y, TrayPixelValue(visual, depth, p));
        XPutPixel(bits, x, y, (p >> 24) != 0);
      }
    }
    f.pixels = XCreatePixmap(display, window, width, height, depth);
    XSetClipMask(display, gc, None);
    XPutImage(display, f.pixels, gc, colours, 0, 0, 0, 0, width, height);
    if (!alpha) f.mask = BuildMask(display, bits);
    XDestroyImage(colours);
    XDestroyImage(bits);
    return f;
  }

  Pixmap BuildMask(Display* display, XImage* bits) {
    Pixmap mask = XCreatePixmap(display, window, width, height, 1);
    GC mask_gc = XCreateGC(display, mask, 0, nullptr);
    XSetForeground(display, mask_gc, 1);  // an XYBitmap draws 1 bits in the foreground
    XSetBackground(display, mask_gc, 0);
    XPutImage(display, mask, mask_gc, bits, 0, 0, 0, 0, width, height);
    XFreeGC(display, mask_gc);
    return mask;
  }

  void Paint(Display* display) {
    if (!current) return;
    XSetClipMask(display, gc, alpha ? None : current->mask);
    XCopyArea(display, current->pixels, window, gc, 0, 0, width, height, 0, 0);
  }

  // A new picture: put it up in one copy, clearing what the old one covered and it does not.
  void Redraw(Display* display) {
    if (!window || width <= 0 || height <= 0) return;
    TFace* previous = current;  // never the face SelectFace forgets
    SelectFace(display);
    if (!alpha && previous && previous != current) {
      TrayClearUncovered(display, window, width, previous->opaque, current->opaque);
    }
    Paint(display);
  }
};

// The tooltip: one override-redirect window shared by all icons, drawn through a pixmap.
struct TX11TrayTip {
  Display* display;
  int screen;
  TX11Fonts fonts;
  Window window = 0;
  Pixmap buffer = 0;
  GC gc = nullptr;
  XftDraw* draw = nullptr;
  int width = 0;
  int height = 0;
  uint32_t key = 0;
  bool shown = false;

  TX11TrayTip(Display* d, int s)
      : display(d), screen(s), fonts(d, s, DefaultVisual(d, s), DefaultColormap(d, s)) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.save_under = True;
    a.background_pixel = fonts.Colour(kTipPaper)->pixel;
    a.border_pixel = fonts.Colour(kTipInk)->pixel;
    a.event_mask = ExposureMask;
    window = XCreateWindow(
        display, RootWindow(display, screen), 0, 0, 1, 1, 1, CopyFromParent, InputOutput,
        CopyFromParent,
        CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWEventMask, &a);
    gc = XCreateGC(display, window, 0, nullptr);
    XSetGraphicsExposures(display, gc, False);
    draw = XftDrawCreate(display, window, DefaultVisual(display, screen),
                         DefaultColormap(display, screen));
  }

  ~TX11TrayTip() {
    XftDrawDestroy(draw);
    if (buffer) XFreePixmap(display, buffer);
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
  }

  // Sizes the window to the text and composes it in the buffer.
  void Layout(const std::string& text) {
    TTextExtent extent = fonts.Measure(kTipFont, text);
    int w = extent.width + 2 * kTipPadX;
    int h = extent.Height() + 2 * kTipPadY;
    if (w != width || h != height || !buffer) {
      width = w;
      height = h;
      if (buffer) XFreePixmap(display, buffer);
      buffer = XCreatePixmap(display, window, width, height, DefaultDepth(display, screen));
      XftDrawChange(draw, buffer);
      XResizeWindow(display, window, width, height);
    }
    XftDrawRect(draw, fonts.Colour(kTipPaper), 0, 0, width, height);
    if (XftFont* font = fonts.Font(kTipFont)) {
      XftDrawStringUtf8(draw, fonts.Colour(kTipInk), font, kTipPadX, kTipPadY + extent.ascent,
                        reinterpret_cast<const FcChar8*>(text.data()), int(text.size()));
    }
  }

  void Paint() { XCopyArea(display, buffer, window, gc, 0, 0, width, height, 0, 0); }

  // Below the pointer, kept on the screen; near the bottom edge above the icon instead,
  // never under the pointer, whose leaving the icon would take the tip down again.
  void Place(int pointer_x, int pointer_y, int icon_top) {
    int outer_w = width + 2;
    int outer_h = height + 2;
    int x = std::clamp(pointer_x, 0, std::max(0, DisplayWidth(display, screen) - outer_w));
    int y = pointer_y + kTipBelowPointer;
    if (y + outer_h > DisplayHeight(display, screen)) y = std::max(0, icon_top - outer_h - 2);
    XMoveWindow(display, window, x, y);
  }
};

TX11Tray::TX11Tray(Display* display, int screen, TMouseHandler on_mouse)
    : display_(display),
      screen_(screen),
      root_(RootWindow(display, screen)),
      on_mouse_(std::move(on_mouse)) {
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
  tip_.reset();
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
  if (!host_) return;
  EnsureWindow(icon);
  icon.host = host_;
  SendDockRequest(icon.window);
}

void TX11Tray::SendDockRequest(Window icon_window) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = host_;
  message.xclient.message_type = opcode_atom_;
  message.xclient.format = 32;
  message.xclient.data.l[0] = CurrentTime;
  message.xclient.data.l[1] = kTrayRequestDock;
  message.xclient.data.l[2] = long(icon_window);
  TX11ErrorTrap trap(display_);
  XSendEvent(display_, host_, False, NoEventMask, &message);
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
  icon.width = icon.height = kTrayIconSize;
  CreateIconWindow(icon);
  icon.gc = XCreateGC(display_, icon.window, 0, nullptr);
  XSetGraphicsExposures(display_, icon.gc, False);  // copies come from whole pixmaps
  icon.FreeFaces(display_);                         // composed for an earlier window, if any
  icon.SelectFace(display_);                        // painted by the Expose of the host's mapping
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

  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PMinSize | PBaseSize;
  hints->min_width = hints->base_width = kTrayIconSize;
  hints->min_height = hints->base_height = kTrayIconSize;
  XSetWMNormalHints(display_, icon.window, hints);
  XFree(hints);
  long info[2] = {0, kXEmbedMapped};  // protocol version 0; the host maps us
  XChangeProperty(display_, icon.window, xembed_info_atom_, xembed_info_atom_, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(info), 2);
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
  if (tip_ && window == tip_->window) {
    if (event.type == Expose && event.xexpose.count == 0 && tip_->buffer) tip_->Paint();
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
      if (event.xexpose.count == 0) icon.Paint(display_);
      break;
    case ConfigureNotify:
      if (event.xconfigure.width != icon.width || event.xconfigure.height != icon.height) {
        icon.width = event.xconfigure.width;
        icon.height = event.xconfigure.height;
        // A resize discards the contents and exposes the whole window, which paints this.
        icon.FreeFaces(display_);
        icon.SelectFace(display_);
      }
      break;
    case ReparentNotify:
      OnReparent(key, icon, event.xreparent);
      break;
    case DestroyNotify:  // went down with a host that did not hand it back
      icon.Release(display_, false);
      EndHover(key);
      break;
    case ClientMessage:
      if (event.xclient.message_type == xembed_atom_) OnXEmbed(icon, event.xclient);
      break;
    case ButtonPress:
      OnButton(key, event.xbutton, TMouseAction::kPress);
      break;
    case ButtonRelease:
      OnButton(key, event.xbutton, TMouseAction::kRelease);
      break;
    case MotionNotify:
      OnPointerOver(key, event.xmotion.x_root, event.xmotion.y_root, event.xmotion.y);
      on_mouse_(key, TMouseAction::kMove, TMouseButton::mbLeft);
      break;
    case EnterNotify:
      OnPointerOver(key, event.xcrossing.x_root, event.xcrossing.y_root, event.xcrossing.y);
      break;
    case LeaveNotify:
      EndHover(key);
      break;
  }
}

// Back on the root means the host let go of us (it ended, or dropped the icon): stay out of
// sight until a host takes us again.
void TX11Tray::OnReparent(uint32_t key, TX11TrayIcon& icon, const XReparentEvent& event) {
  if (event.parent == root_) {
    XUnmapWindow(display_, icon.window);
    icon.host = icon.embedder = 0;
    EndHover(key);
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
  XEvent reply{};
  reply.xclient.type = ClientMessage;
  reply.xclient.window = icon.embedder;
  reply.xclient.message_type = xembed_atom_;
  reply.xclient.format = 32;
  reply.xclient.data.l[0] = event.data.l[0];
  reply.xclient.data.l[1] = detail == kXEmbedFocusFirst ? kXEmbedFocusNext : kXEmbedFocusPrev;
  TX11ErrorTrap trap(display_);
  XSendEvent(display_, icon.embedder, False, NoEventMask, &reply);
}

void TX11Tray::OnButton(uint32_t key, const XButtonEvent& event, TMouseAction action) {
  if (action == TMouseAction::kPress) {
    HideTip();
    rest_pending_ = rest_armed_ = false;  // the tip comes back only after the pointer moves
  }
  switch (event.button) {
    case Button1:
      on_mouse_(key, action, TMouseButton::mbLeft);
      break;
    case Button2:
      on_mouse_(key, action, TMouseButton::mbMiddle);
      break;
    case Button3:
      on_mouse_(key, action, TMouseButton::mbRight);
      break;
  }
}

void TX11Tray::OnPointerOver(uint32_t key, int root_x, int root_y, int icon_y) {
  pointer_x_ = root_x;
  pointer_y_ = root_y;
  icon_top_ = root_y - icon_y;
  if (hovering_ && hover_key_ == key && tip_ && tip_->shown) return;  // shown: stays put
  if (!hovering_ || hover_key_ != key) HideTip();
  hovering_ = true;
  hover_key_ = key;
  RestartHover();
}

void TX11Tray::EndHover(uint32_t key) {
  if (!hovering_ || hover_key_ != key) return;
  HideTip();
  hovering_ = rest_pending_ = rest_armed_ = false;
}

void TX11Tray::RestartHover() {
  rest_pending_ = true;
  rest_armed_ = false;
}

int TX11Tray::NextTimeoutMs(int64_t now_ms) const {
  if (rest_pending_) return 0;  // Tick stamps the start of the rest
  if (!rest_armed_) return -1;
  return int(std::clamp<int64_t>(rest_start_ms_ + kHoverDelayMs - now_ms, 0, kHoverDelayMs));
}

void TX11Tray::Tick(int64_t now_ms) {
  if (rest_pending_) {
    rest_pending_ = false;
    rest_armed_ = hovering_;
    rest_start_ms_ = now_ms;
  }
  if (rest_armed_ && now_ms - rest_start_ms_ >= kHoverDelayMs) {
    rest_armed_ = false;
    ShowTip();
  }
}

void TX11Tray::ShowTip() {
  auto found = icons_.find(hover_key_);
  if (!hovering_ || found == icons_.end() || !found->second->window) return;
  if (found->second->tip.empty()) return;
  if (!tip_) tip_ = std::make_unique<TX11TrayTip>(display_, screen_);
  tip_->key = hover_key_;
  tip_->Layout(found->second->tip);
  tip_->Place(pointer_x_, pointer_y_, icon_top_);
  XMapRaised(display_, tip_->window);
  tip_->Paint();
  tip_->shown = true;
  XFlush(display_);
}

void TX11Tray::HideTip() {
  if (!tip_ || !tip_->shown) return;
  XUnmapWindow(display_, tip_->window);
  tip_->shown = false;
  XFlush(display_);
}

// A new tip for the icon under a shown tooltip: the tooltip follows, or goes when empty.
void TX11Tray::RefreshTip(uint32_t key) {
  if (!tip_ || !tip_->shown || tip_->key != key) return;
  const std::string& text = icons_.at(key)->tip;
  if (text.empty()) {
    HideTip();
    return;
  }
  int old_width = tip_->width;
  tip_->Layout(text);
  if (tip_->width != old_width) tip_->Place(pointer_x_, pointer_y_, icon_top_);
  tip_->Paint();
}

void TX11Tray::Set(uint32_t key, const TPixels& icon, const std::string& tip) {
  auto& slot = icons_[key];
  if (!slot) {
    slot = std::make_unique<TX11TrayIcon>();
    slot->picture = icon;
    slot->tip = tip;
    Dock(*slot);  // without a host it waits, windowless, for one
    XFlush(display_);
    return;
  }
  bool new_picture = !(slot->picture == icon);
  bool new_tip = slot->tip != tip;
  if (new_picture) {
    slot->picture = icon;
    slot->Redraw(display_);
  }
  if (new_tip) {
    slot->tip = tip;
    RefreshTip(key);
  }
  if (new_picture || new_tip) XFlush(display_);
}

void TX11Tray::Remove(uint32_t key) {
  auto found = icons_.find(key);
  if (found == icons_.end()) return;
  EndHover(key);
  found->second->Release(display_, true);
  icons_.erase(found);
  XFlush(display_);
}

}  // namespace forms
