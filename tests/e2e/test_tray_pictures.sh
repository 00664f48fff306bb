#!/usr/bin/env bash
# Every picture of the pendulum shows its own colours in the notification area, whatever the
# host's visual and slot size: hosts without a visual of their own (trayer of three heights,
# icewm's tray, the tests' host with small, large and oblong slots), one offering a 32-bit
# visual, and a server of depth 16.
# One program docks into each host in turn. Each picture on the screen is compared pixel by
# pixel with the ICO's own, scaled to the slot.
source "$(dirname "$0")/lib.sh" "$@"

RESOURCES=$(dirname "$0")/../../resources
CHECK=$E2E_HELPERS/tray_frames_check
[ -x "$CHECK" ] || fail "the frame checker is built" "no $CHECK"
[ -x "$E2E_HELPERS/fake_tray_host" ] || fail "the fake tray host is built"
# Well before the year's end, so the pendulum swings all through.
MOMENT='1999-06-01 12:00:00'

# expect_frames CASE [WxH]: the docked icon (ICON) has the slot's size, if told, and its left,
# straight and right pictures are each seen right within five seconds (a swing takes 3.8).
expect_frames() {
  local size=${2:-} seen
  if [ -n "$size" ] && ! wait_for 3 icon_has_size "$size"; then
    miss "$1: the icon fills its $size slot" "$(geometry "$ICON")"
  fi
  if seen=$("$CHECK" "$ICON" 5 "$RESOURCES"/pendulum_{left,straight,right}.ico); then
    pass "$1: each picture shows its own colours ($seen wrong pixels)"
  else
    screenshot "frames-${1// /-}"
    miss "$1: each picture shows its own colours" "wrong pixels: $seen"
  fi
}

icon_has_size() { win_info "$ICON" && [ "${WIN_W}x${WIN_H}" = "$1" ]; }

docked_in_trayer() { find_tray_icon; }

start_xvfb
start_clock "$MOMENT"

for slot in 16x16 64x64 48x16; do
  start_fake_tray_host --slot "$slot"
  expect_frames "a ${slot} slot of a host without a visual" "$slot"
  stop_fake_tray_host
done

# A host offering a 32-bit visual: with no compositor, what is clear shows black.
start_fake_tray_host --slot 32x32 --argb
expect_frames "a host offering a 32-bit visual" 32x32
stop_fake_tray_host

for height in 24 32 40; do
  start_trayer "$height"
  wait_for 5 docked_in_trayer || fail "the icon docks in trayer of height $height" "$(window_tree)"
  # trayer's slots are as wide as the icon asks and a little lower than the panel.
  expect_frames "trayer of height $height"
  stop_trayer
done

# icewm's own tray, last on this server: it manages the windows from now on.
E2E_WM=icewm start_window_manager
if wait_for 10 find_embedded_icon; then
  expect_frames "icewm's tray"
else
  miss "the icon docks in icewm's tray" "$(window_tree)"
fi
stop_quorvel

# A server of depth 16: fewer bits a channel, and no alpha anywhere.
SCREEN_DEPTH=16 start_xvfb
start_clock "$MOMENT"
start_fake_tray_host --slot 32x32
expect_frames "a server of depth 16" 32x32
