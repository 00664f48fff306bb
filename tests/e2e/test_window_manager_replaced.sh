#!/usr/bin/env bash
# A new window manager takes over (openbox --replace) while the colour chooser is open: the
# chooser has the keyboard focus again without a click, so its keys work, and the program
# goes on as before.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
start_window_manager
start_clock
sleep 0.5 # the program looks where its window is once its own placing has settled
menu_command "LED Color"
wait_for_window 5 '^Color$'
chooser=$FOUND
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
wait_for 3 focused "$chooser" || fail "the chooser has the focus" "$(xdotool getwindowfocus 2>&1)"

check_window() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# //p'; }
old_check=$(check_window)
openbox --replace >>"$E2E_TMP/wm.log" 2>&1 &
started $!
replaced() { local now; now=$(check_window); [ -n "$now" ] && [ "$now" != "$old_check" ]; }
wait_for 10 replaced || fail "a new openbox takes over" "$(cat "$E2E_TMP/wm.log")"

if wait_for 3 focused "$chooser"; then
  pass "after the window manager was replaced, the chooser has the focus again"
else
  miss "after the window manager was replaced, the chooser has the focus again" \
    "the focus is on $(xdotool getwindowfocus 2>&1)"
fi
xdotool key Escape
if wait_for 3 window_closed "$chooser"; then
  pass "Escape reaches the chooser and closes it"
else
  miss "Escape reaches the chooser and closes it" "$(map_state "$chooser")"
  xdotool windowactivate "$chooser" key Escape
fi
wait_for 3 focused "$CLOCK" || miss "the clock has the focus after the chooser" \
  "the focus is on $(xdotool getwindowfocus 2>&1)"

# The new window manager keeps the program going: the menu opens and Exit ends it.
menu_command Exit
expect_clean_exit "Exit ends the program" 5
