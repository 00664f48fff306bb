#!/usr/bin/env bash
# Under a window manager that does only what it is asked (tests/e2e/helpers): it focuses a
# window only at a request and grants each request in turn, and may refuse keep-above. A
# refused On Top is told in the On Top box; a press of any button activates the clock
# although the manager focuses at none.
source "$(dirname "$0")/lib.sh" "$@"

LITERAL_WM=$(realpath "${2:?usage: $0 path/to/quorvel path/to/build}")/tests/literal_window_manager
[ -x "$LITERAL_WM" ] || fail "the literal window manager is built" "no $LITERAL_WM"

# start_literal_wm [refuse-above]
start_literal_wm() {
  "$LITERAL_WM" "$@" >>"$E2E_TMP/wm.log" 2>&1 &
  LITERAL_WM_PID=$!
  started "$LITERAL_WM_PID"
  wait_for 10 window_manager_runs || fail "the literal window manager starts"
}
not_kept_above() { ! kept_above "$1"; }
box_shown() { [ "$(window_count '^Set On Top$')" -gt 0 ]; }

start_xvfb
start_literal_wm refuse-above
# A first run: On Top is on, asked for as the clock maps; this manager leaves it unset.
start_clock
menu_command "On Top"
sleep 1.5  # longer than the program waits for an answer
expect "a request the manager had nothing to do for is no refusal" 0 \
  "$(window_count '^Set On Top$')"
menu_command "On Top"
if wait_for 3 box_shown; then
  pass "a refused On Top opens the box \"Set On Top\""
  xdotool key Return
  wait_for 3 eval '! box_shown' || miss "Return closes the box"
else
  miss "a refused On Top opens the box \"Set On Top\"" "$(window_tree)"
fi
win_info "$CLOCK"
open_menu $((WIN_X + 60)) $((WIN_Y + 20))
expect "after the refusal the mark shows the new state" checked "$(menu_mark "On Top")"
xdotool key Escape
wait_for 3 menu_closed
stop_quorvel
end_process "$LITERAL_WM_PID"

# This manager focuses at no press, so the program asks at every press itself: with the
# About window active, a press of any button on the clock activates it, and the activation
# applies On Top again, so the mark agrees with the stacking. Each activation is one focus
# request granted in turn, the About window's another.
start_literal_wm
start_clock
win_info "$CLOCK"
face_x=$((WIN_X + 60)) face_y=$((WIN_Y + 20))
for button in 1 3 2; do
  menu_command About
  wait_for_window 5 '^About Quorvel$'
  sleep 0.3
  if [ "$button" = 1 ]; then
    click "$face_x" "$face_y"
    sleep 0.3
    open_menu "$face_x" "$face_y"
  else
    open_menu "$face_x" "$face_y" "$button"
  fi
  if kept_above "$CLOCK"; then want=checked; else want=unchecked; fi
  expect "with the About window active, a press of button $button activates the clock" \
    "$want" "$(menu_mark "On Top")"
  xdotool key Escape
  wait_for 3 menu_closed
done
