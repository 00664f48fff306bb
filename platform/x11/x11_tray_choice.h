// Which tray protocol carries the icons: the XEmbed system tray or the StatusNotifierItem of
// the session bus. One at a time, never both, since no host merges the two and the program
// would show twice. No X or bus here, so the rule can be tested alone.
#pragma once

namespace forms {

enum class TTrayProtocol { kNone, kXEmbed, kSni };

// What the session bus offers: not known yet (no answer so far), no StatusNotifierWatcher with
// a host (no bus, no watcher, one without hosts, or one that answers nonsense), or one.
enum class TSniOffer { kUnknown, kNone, kHost };

// The protocol to use now, from the one in use, whether an XEmbed tray host owns the screen's
// selection, and what the bus offers. Where both are there the XEmbed tray wins: every host
// that has both shows the core's own tip and menu through it, while some never ask an item
// for its menu. `sni_first` (a desktop whose XEmbed tray is only a proxy that drops the tip)
// turns that round. With neither, the icon stays where it is, waiting for its host.
TTrayProtocol ChooseTrayProtocol(TTrayProtocol current, bool xembed_host, TSniOffer sni,
                                 bool sni_first);

// Whether the desktop named by $XDG_CURRENT_DESKTOP (a colon-separated list; null when unset)
// shows XEmbed icons only through a proxy without their tips.
bool DesktopPrefersSni(const char* current_desktop);

}  // namespace forms
