/*
 * Picks the tray protocol purely from the state passed in and keeps none of its own, so the caller
 * must ask again whenever a host comes or goes.
 */
#include "platform/x11/x11_tray_choice.h"

#include <string_view>

namespace forms {

TTrayProtocol ChooseTrayProtocol(TTrayProtocol current, bool xembed_host, TSniOffer sni,
                                 bool sni_first) {
  if (sni_first) {
    if (sni == TSniOffer::kHost) return TTrayProtocol::kSni;
    // Docking in the proxy now and moving a moment later would show the icon twice.
    if (sni == TSniOffer::kUnknown) return current;
    return xembed_host ? TTrayProtocol::kXEmbed : current;
  }
  if (xembed_host) return TTrayProtocol::kXEmbed;
  if (sni == TSniOffer::kHost) return TTrayProtocol::kSni;
  return current;
}

bool DesktopPrefersSni(const char* current_desktop) {
  if (!current_desktop) return false;
  std::string_view list(current_desktop);
  while (!list.empty()) {
    size_t colon = list.find(':');
    // Whole entries are compared: "a:KDE" fails on "a", drops two characters and matches "KDE".
    if (list.substr(0, colon) == "KDE") return true;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace forms
