#!/usr/bin/env bash
# The notification-area icon with trayer as the tray host: docking whichever comes first,
# the swinging pendulum, the way back from Hide, and docking again after the host restarts.
source "$(dirname "$0")/lib.sh" "$@"

# expect_docked DESC: the icon is in trayer's panel within a few seconds.
expect_docked() {
  if wait_for 5 find_tray_icon; then
    pass "$1"
  else
    miss "$1" "$(window_tree)"
  fi
}

start_xvfb

# The program first, the tray host later.
start_clock
# Without a session bus there is no item to show: sd-bus is neither linked nor loaded.
if readelf -d "$QUORVEL" | grep -q 'NEEDED.*libsystemd'; then
  miss "the program is not linked with sd-bus" "$(readelf -d "$QUORVEL" | grep NEEDED)"
else
  pass "the program is not linked with sd-bus"
fi
if bus_library_loaded; then
  miss "without a session bus the program does not load sd-bus" "$(grep libsystemd "/proc/$QUORVEL_PID/maps")"
else
  pass "without a session bus the program does not load sd-bus"
fi
start_trayer
expect_docked "a program started before trayer docks its icon once trayer comes"
[ -n "$ICON" ] || fail "the icon is there for the checks that follow"
# Of the protocol's own type: a host's toolkit ignores the flags under another.
expect "the icon's embedding info is of its own type" "_XEMBED_INFO(_XEMBED_INFO) = 0x0, 0x1" \
  "$(xprop -id "$ICON" _XEMBED_INFO)"

# The pendulum: red, and swinging through three pictures (left, centre, right) a tick each.
screenshot icon
expect_at_least "the icon shows the red pendulum" 20 "$(colour_count "$SHOT" "$ICON_AREA" FF0000)"
declare -A pictures=()
pictures_seen() {
  screenshot icon
  pictures[$(area_signature "$SHOT" "$ICON_AREA")]=1
  [ "${#pictures[@]}" -ge 3 ]
}
wait_for 8 pictures_seen
expect_at_least "the icon's picture changes from tick to tick" 3 "${#pictures[@]}"

# Hidden, the clock comes back at its place with a left click on the icon.
drag 60 20 240 160
wait_for 3 has_geometry "$CLOCK" "196x38+240+160" ||
  fail "the clock can be dragged to 240,160" "$(geometry "$CLOCK")"
menu_command Hide
wait_for 3 has_map_state "$CLOCK" IsUnMapped ||
  fail "\"Hide\" unmaps the clock" "$(map_state "$CLOCK")"
find_tray_icon || fail "the icon stays while the clock is hidden"
win_info "$ICON"
click $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2))
if wait_for 3 has_map_state "$CLOCK" IsViewable; then
  pass "a left click on the icon brings the clock back"
else
  miss "a left click on the icon brings the clock back" "map state $(map_state "$CLOCK")"
fi
expect "the clock is back at the same place" "196x38+240+160" "$(geometry "$CLOCK")"

# The tray host goes away and comes back.
old_icon=$ICON
stop_trayer
if wait_for 3 window_closed "$old_icon"; then
  pass "without a tray host the icon is not left on the screen"
else
  miss "without a tray host the icon is not left on the screen" "$(geometry "$old_icon") mapped"
fi
start_trayer
expect_docked "the icon docks again in a restarted trayer"

# The tray host first, the program later.
stop_quorvel
start_clock
expect_docked "a program started after trayer docks its icon"

# A host that dies in the middle of the docking handshake leaves nothing stuck: the next
# host docks the icon.
stop_trayer
dies=$(realpath "${2:?usage: $0 path/to/quorvel path/to/build}")/tests/tray_host_that_dies
[ -x "$dies" ] || fail "the dying tray host is built" "no $dies"
expect "a host that dies at the dock request gets one" "dock request" "$(timeout 10 "$dies")"
start_trayer
expect_docked "after a host died mid-handshake, the next host docks the icon"
