// The atoms the backend speaks in: ICCCM, the Motif hints and the EWMH.
#pragma once

#include <X11/Xlib.h>

namespace forms {

struct TX11Atoms {
  // Interns them all in one round trip.
  explicit TX11Atoms(Display* display);

  Atom wm_protocols;
  Atom wm_delete_window;
  Atom motif_wm_hints;
  Atom utf8_string;
  Atom net_wm_name;
  Atom net_wm_icon;
  Atom net_wm_pid;
  Atom net_wm_user_time;
  Atom net_wm_state;
  Atom net_wm_state_above;
  Atom net_wm_state_below;
  Atom net_wm_state_modal;
  Atom net_wm_state_skip_taskbar;
  Atom net_wm_state_skip_pager;
  Atom net_wm_window_type;
  Atom net_wm_window_type_normal;
  Atom net_wm_window_type_dialog;
  Atom net_active_window;
  Atom net_supporting_wm_check;
  Atom net_frame_extents;
  Atom net_request_frame_extents;
};

}  // namespace forms
