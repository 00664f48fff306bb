#!/usr/bin/env bash
# Peers on the display that write what they like: a window manager's check property or the
# tray's selection that names the clock window or the root, frame extents of 2^31 - 1, a stored place beyond X's
# 16 bits. Whatever they write, presses, drags, repaints, keep-above and Exit go on working,
# and Exit stores the program's own numbers.
source "$(dirname "$0")/lib.sh" "$@"
PEER=$(realpath "${2:?usage: $0 path/to/quorvel path/to/build}")/tests/hostile_peer
[ -x "$PEER" ] || fail "the hostile peer is built" "no $PEER"

start_xvfb
xsetroot -solid '#336699'

# settings LEFT TOP ONTOP: a settings file with that place, counting to 2001.
settings() {
  write_hive "\"Top\"=dword:$2" "\"Left\"=dword:$1" '"Hidden"=dword:00000000' \
    "\"OnTop\"=dword:$3" '"YearEnd"=dword:000007d1' '"LED Color"=dword:0000ffff' \
    '"Background Color"=dword:80000015'
}

# A place beyond X's coordinates: the window stands at their end, and Exit (here by the
# close request a peer may send) stores the numbers the program was given, not X's.
settings 00009c40 ffff63c0 00000000  # 40000, -40000
start_clock
expect "a place beyond X's range is placed at its ends" "196x38+32767+-32768" "$(geometry "$CLOCK")"
sleep 0.5  # the program looks where its window is once its own placing has settled
"$PEER" close "$CLOCK"
expect_clean_exit "a close request runs Exit" 5
expect "Exit stores the left the program was given" dword:00009c40 "$(hive_value Left)"
expect "Exit stores the top the program was given" dword:ffff63c0 "$(hive_value Top)"

# cover_face NAME: notes how the face's left part looks, then opens a window NAME over it.
cover_face() {
  win_info "$CLOCK"
  still="95x38+$WIN_X+$WIN_Y"
  screenshot before
  face=$(area_signature "$SHOT" "$still")
  xev -name "$1" -geometry "150x30+$((WIN_X + 10))+$((WIN_Y + 4))" >/dev/null 2>&1 &
  COVER=$!
  started "$COVER"
  wait_for_window 5 "^$1\$"
}

# expect_face_back DESC: the part cover_face noted shows as it did within 3 s.
expect_face_back() {
  face_back() {
    screenshot now
    [ "$(area_signature "$SHOT" "$still")" = "$face" ]
  }
  if wait_for 3 face_back; then
    pass "$1"
  else
    miss "$1" "$(area_colours "$SHOT" "$still")"
  fi
}

# still_works WHEN: a right press opens the menu, a drag moves the clock by +30,+20, and a
# window over the face and gone again leaves the face painted.
still_works() {
  win_info "$CLOCK"
  local x=$WIN_X y=$WIN_Y
  xdotool mousemove $((x + 60)) $((y + 20)) click 3
  if wait_for 3 find_menu; then
    pass "$1: a right press opens the menu"
    xdotool key Escape
    wait_for 3 menu_closed || fail "$1: Escape closes the menu"
  else
    miss "$1: a right press opens the menu" "$(window_tree)"
  fi
  drag $((x + 60)) $((y + 20)) 30 20
  if wait_for 3 has_geometry "$CLOCK" "196x38+$((x + 30))+$((y + 20))"; then
    pass "$1: a drag moves the clock"
  else
    miss "$1: a drag moves the clock" "$(geometry "$CLOCK")"
  fi
  cover_face cover
  end_process "$COVER"
  expect_face_back "$1: uncovered, the face is painted again"
}

# The root's check property names the clock window; then the clock window names itself too.
settings 00000064 00000064 00000000
start_clock
"$PEER" set root _NET_SUPPORTING_WM_CHECK WINDOW "$CLOCK"
sleep 0.2
still_works "the root naming the clock as a window manager's"
"$PEER" set "$CLOCK" _NET_SUPPORTING_WM_CHECK WINDOW "$CLOCK"
"$PEER" set root _NET_SUPPORTING_WM_CHECK WINDOW "$CLOCK"
sleep 0.2
still_works "the clock window naming itself as well"
# The tray's selection owned by the clock window, announced as a tray host would.
"$PEER" own _NET_SYSTEM_TRAY_S0 "$CLOCK"
sleep 0.2
still_works "the clock window named the tray host"

# The root names itself a window manager's and is named the tray host: no window manager
# runs all the same, so the program keeps an On Top clock above other windows itself.
"$PEER" set root _NET_SUPPORTING_WM_CHECK WINDOW root
"$PEER" own _NET_SYSTEM_TRAY_S0 root
sleep 0.2
win_info "$CLOCK"
open_menu $((WIN_X + 185)) $((WIN_Y + 20))
choose "On Top"
cover_face over
expect_face_back "with the root named so, an On Top clock goes back over a new window"

# A window manager that is only a check window comes and goes: once its window is gone, the
# program keeps the On Top clock above other windows itself again.
"$PEER" fake-wm >"$E2E_TMP/fake-wm" &
fake_wm=$!
started $fake_wm
wait_for 5 grep -q 0x "$E2E_TMP/fake-wm" || fail "the fake window manager names its window"
sleep 0.2
end_process "$fake_wm"
sleep 0.2
cover_face over2
expect_face_back "once a window manager's window is gone, an On Top clock goes back over a new window"
win_info "$CLOCK"
stood=$WIN_X,$WIN_Y
open_menu $((WIN_X + 185)) $((WIN_Y + 20))
choose Exit
expect_clean_exit "Exit ends the program" 5
expect "Exit stores where the clock stood" "$stood" \
  "$((16#$(hive_value Left | cut -d: -f2))),$((16#$(hive_value Top | cut -d: -f2)))"

# Under a window manager, frame extents of 2^31 - 1 on the clock and on the About window:
# nothing moves, and Exit stores the clock's real place.
start_window_manager
settings 00000064 00000064 00000000
start_clock
sleep 0.5
"$PEER" set "$CLOCK" _NET_FRAME_EXTENTS CARDINAL 0x7fffffff 0x7fffffff 0x7fffffff 0x7fffffff
menu_command About
wait_for_window 5 '^About Quorvel$'
about=$FOUND
"$PEER" set "$about" _NET_FRAME_EXTENTS CARDINAL 0x7fffffff 0x7fffffff 0x7fffffff 0x7fffffff
sleep 0.5
win_info "$about"
click $((WIN_X + 20)) $((WIN_Y + 20))
if wait_for 3 window_closed "$about"; then
  pass "with a frame of 2^31 - 1 named, a click closes the About window"
else
  miss "with a frame of 2^31 - 1 named, a click closes the About window" "$(geometry "$about")"
fi
expect "the clock stays where it stands" "196x38+100+100" "$(geometry "$CLOCK")"
still_works "with a frame of 2^31 - 1 named"

# A peer names a check window of its own while the window manager runs, then goes: its gone
# window is no sign that the window manager went, which still holds its selection. The
# application window keeps carrying the taskbar entry.
find_application_window || fail "the application window is there" "$(window_tree)"
"$PEER" fake-wm >"$E2E_TMP/fake-wm-over" &
fake_wm=$!
started $fake_wm
wait_for 5 grep -q 0x "$E2E_TMP/fake-wm-over" || fail "the fake window manager names its window"
sleep 0.2
end_process "$fake_wm"
sleep 0.5
expect "a peer's check window that goes leaves the application window on the screen" \
  IsViewable "$(map_state "$APP_WINDOW")"
win_info "$CLOCK"
stood=$WIN_X,$WIN_Y
open_menu $((WIN_X + 185)) $((WIN_Y + 20))
choose Exit
expect_clean_exit "Exit ends the program" 5
expect "Exit stores where the clock stood" "$stood" \
  "$((16#$(hive_value Left | cut -d: -f2))),$((16#$(hive_value Top | cut -d: -f2)))"
