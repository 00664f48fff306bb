/*
 * Fills a TX11Atoms with the server's numbers for the names the backend uses. A static table pairs
 * each name with the field it belongs to; the constructor lays the names out in an array, asks for
 * them together and stores the answers by the same index.
 */
#include "platform/x11/x11_atoms.h"

#include <iterator>

namespace forms {

TX11Atoms::TX11Atoms(Display* display) {
  struct TEntry {
    const char* name;
    Atom TX11Atoms::*field;
  };
  // Each field needs its entry: nothing else sets it, so one left out would hold an indeterminate
  // value.
  static const TEntry kEntries[] = {
      {"WM_PROTOCOLS", &TX11Atoms::wm_protocols},
      {"WM_DELETE_WINDOW", &TX11Atoms::wm_delete_window},
      {"_MOTIF_WM_HINTS", &TX11Atoms::motif_wm_hints},
      {"UTF8_STRING", &TX11Atoms::utf8_string},
      {"_NET_WM_NAME", &TX11Atoms::net_wm_name},
      {"_NET_WM_ICON", &TX11Atoms::net_wm_icon},
      {"_NET_WM_PID", &TX11Atoms::net_wm_pid},
      {"_NET_WM_USER_TIME", &TX11Atoms::net_wm_user_time},
      {"_NET_WM_STATE", &TX11Atoms::net_wm_state},
      {"_NET_WM_STATE_ABOVE", &TX11Atoms::net_wm_state_above},
      {"_NET_WM_STATE_BELOW", &TX11Atoms::net_wm_state_below},
      {"_NET_WM_STATE_MODAL", &TX11Atoms::net_wm_state_modal},
      {"_NET_WM_STATE_SKIP_TASKBAR", &TX11Atoms::net_wm_state_skip_taskbar},
      {"_NET_WM_STATE_SKIP_PAGER", &TX11Atoms::net_wm_state_skip_pager},
      {"_NET_WM_WINDOW_TYPE", &TX11Atoms::net_wm_window_type},
      {"_NET_WM_WINDOW_TYPE_NORMAL", &TX11Atoms::net_wm_window_type_normal},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &TX11Atoms::net_wm_window_type_dialog},
      {"_NET_ACTIVE_WINDOW", &TX11Atoms::net_active_window},
      {"_NET_SUPPORTING_WM_CHECK", &TX11Atoms::net_supporting_wm_check},
      {"_NET_FRAME_EXTENTS", &TX11Atoms::net_frame_extents},
      {"_NET_REQUEST_FRAME_EXTENTS", &TX11Atoms::net_request_frame_extents},
  };
  constexpr int kCount = static_cast<int>(std::size(kEntries));
  char* names[kCount];
  Atom atoms[kCount];
  // Xlib's parameter is not const, though it only reads the names.
  for (int i = 0; i < kCount; ++i) names[i] = const_cast<char*>(kEntries[i].name);
  // False makes the server create the names it lacks, so one not yet known still gets an atom.
  XInternAtoms(display, names, kCount, False, atoms);
  for (int i = 0; i < kCount; ++i) this->*kEntries[i].field = atoms[i];
}

}  // namespace forms
