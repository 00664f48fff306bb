#!/usr/bin/env bash
# Another program's window over the clock, with no window manager: uncovered, the clock shows
# its face again; with On Top on, the clock goes back over the other window by itself.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
# On Top off to begin with; a moment whose day count stays the same throughout.
write_hive '"Top"=dword:00000000' '"Left"=dword:00000000' '"Hidden"=dword:00000000' \
  '"OnTop"=dword:00000000' '"YearEnd"=dword:000007d1' '"LED Color"=dword:0000ffff' \
  '"Background Color"=dword:80000015'
start_clock '1999-06-15 10:00:00'

# Frame, emblem and the day count: what only a repaint of the whole window puts back, since
# the running seconds repaint their own label every tick.
STILL=95x38+0+0
screenshot before
face=$(area_signature "$SHOT" "$STILL")

face_shown() {
  screenshot now
  [ "$(area_signature "$SHOT" "$STILL")" = "$face" ]
}
covered() { ! face_shown; }

# cover NAME: another program's window (xev's) over the left part of the face; FOUND is it.
cover() {
  xev -name "$1" -geometry 150x30+10+4 >/dev/null 2>&1 &
  started $!
  wait_for_window 5 "^$1\$"
}

# expect_face DESC: the face shows again within a few seconds.
expect_face() {
  if wait_for 3 face_shown; then
    pass "$1"
  else
    miss "$1" "the area holds $(area_colours "$SHOT" "$STILL")"
  fi
}

cover first
first=$FOUND
wait_for 3 covered || fail "the other window covers the face" "$(window_tree)"
pass "the other window covers the face"
xdotool windowunmap "$first"
expect_face "uncovered, the face is painted again"

# On Top off: a window mapped over the clock stays over it.
xdotool windowmap "$first"
wait_for 3 has_map_state "$first" IsViewable || fail "the other window maps again"
sleep 0.5 # time for a wrong raise of the clock
if covered; then
  pass "with On Top off, a window mapped over the clock stays over it"
else
  miss "with On Top off, a window mapped over the clock stays over it" "the face is shown"
fi

# On Top, chosen on the part of the face left uncovered, brings the clock over the other
# window, and back there whenever a window is raised or mapped over it.
open_menu 185 20
choose "On Top"
wait_for 3 face_shown || fail "choosing On Top brings the clock over the other window" \
  "the area holds $(area_colours "$SHOT" "$STILL")"
pass "choosing On Top brings the clock over the other window"
xdotool windowraise "$first"
expect_face "with On Top on, a window raised over the clock ends below it"
cover second # a new window maps on top of all
expect_face "with On Top on, a window mapped over the clock ends below it"
