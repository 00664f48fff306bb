#!/usr/bin/env bash
# The About window: opened from the menu, centred on the screen, one of it only, and closed by
# a click inside it.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
start_clock

menu_command About
wait_for_window 5 '^About Quorvel$'
about=$FOUND
# No window manager, so no frame: the window is its client area.
about_place="435x167+$(((SCREEN_W - 435) / 2))+$(((SCREEN_H - 167) / 2))"
expect "the About window is 435x167, centred on the screen" "$about_place" "$(geometry "$about")"

menu_command About
sleep 0.5 # time for a wrong second window to show up
expect "\"About\" again opens no second window" 1 "$(window_count '^About Quorvel$')"
expect "the About window stays where it is" "$about_place" "$(geometry "$about")"

click $((SCREEN_W / 2)) $((SCREEN_H / 2 + 40))
if wait_for 3 window_closed "$about"; then
  pass "a click inside the About window closes it"
else
  miss "a click inside the About window closes it" "map state $(map_state "$about")"
fi
expect "the clock window stays up" IsViewable "$(map_state "$CLOCK")"
