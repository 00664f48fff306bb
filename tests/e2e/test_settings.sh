#!/usr/bin/env bash
# The settings file: what a first run writes, what a prepared file does to the window, how a
# wrong-typed value is reported, and that Exit keeps a moved window's place.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb

# A first run writes the start-up state, once the clock shows: by its first refresh.
start_clock
hive_written() { [ -n "$(hive_value "Background Color")" ]; }
wait_for 3 hive_written
first_run=(
  "Top dword:00000000" "Left dword:00000000" "Hidden dword:00000000" "OnTop dword:00000001"
  "YearEnd dword:000007d1" "LED Color dword:0000ffff" "Background Color dword:80000015"
)
for entry in "${first_run[@]}"; do
  name=${entry% *} want=${entry##* }
  expect "a first run writes \"$name\"=$want" "$want" "$(hive_value "$name")"
done
stop_quorvel

# A prepared file places the window and colours the labels: red digits on navy.
write_hive '"Top"=dword:00000064' '"Left"=dword:000000c8' '"Hidden"=dword:00000000' \
  '"OnTop"=dword:00000001' '"YearEnd"=dword:000007d1' '"LED Color"=dword:000000ff' \
  '"Background Color"=dword:00800000'
start_clock
expect "the window opens at the stored place" "196x38+200+100" "$(geometry "$CLOCK")"

# expect_colours TAG X Y: the labels of a clock at X,Y show red digits on navy.
expect_colours() {
  local labels=162x32+$(($2 + 30))+$(($3 + 3))
  screenshot "$1"
  expect_at_least "$1: the digits are red" 100 "$(colour_count "$SHOT" "$labels" FF0000)"
  expect_at_least "$1: the labels' ground is navy" 3000 "$(colour_count "$SHOT" "$labels" 000080)"
  expect "$1: no yellow digit is left" 0 "$(colour_count "$SHOT" "$labels" FFFF00)"
}
expect_colours "stored colours" 200 100

# Moved and left through Exit, the window comes back at its new place in the next run.
drag 260 120 -150 90
wait_for 3 has_geometry "$CLOCK" "196x38+50+190" ||
  fail "the window can be dragged to 50,190" "$(geometry "$CLOCK")"
menu_command Exit
wait_exit 10 || fail "\"Exit\" ends the program" "it still runs after 10 s"
expect "Exit stores the new top" dword:000000be "$(hive_value Top)"
expect "Exit stores the new left" dword:00000032 "$(hive_value Left)"
start_clock
expect "the next run opens at the new place" "196x38+50+190" "$(geometry "$CLOCK")"
expect_colours "after a restart" 50 190
stop_quorvel

# A value of the wrong type: the error box, then the clock all the same. "Top" fails first, so
# the stored "Left" is never read and the window stays at the top-left corner.
write_hive '"Top"="12"' '"Left"=dword:000000c8' '"Hidden"=dword:00000000' \
  '"OnTop"=dword:00000001' '"YearEnd"=dword:000007d1' '"LED Color"=dword:0000ffff' \
  '"Background Color"=dword:80000015'
start_quorvel
# A window titled "Quorvel" that is not the clock face.
find_box() {
  local id
  for id in $(visible_windows '^Quorvel$'); do
    win_info "$id" && [ "${WIN_W}x${WIN_H}" != "${CLOCK_W}x${CLOCK_H}" ] && BOX=$id && return 0
  done
  return 1
}
wait_for 10 find_box || fail "an error box titled \"Quorvel\" appears" \
  "$(window_tree)"
pass "an error box titled \"Quorvel\" appears ($(geometry "$BOX"))"
focus_on_box() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$BOX" ]; }
if wait_for 3 focus_on_box; then
  pass "the error box has the keyboard focus"
else
  miss "the error box has the keyboard focus" "focus on $(xdotool getwindowfocus 2>&1)"
  xdotool windowfocus "$BOX"
fi
xdotool key Return
if wait_for 3 window_closed "$BOX"; then
  pass "Return closes the error box"
else
  miss "Return closes the error box" "map state $(map_state "$BOX")"
fi
wait_for_clock
expect "the clock window still starts, at the top-left corner" "196x38+0+0" "$(geometry "$CLOCK")"
stop_quorvel

# Stored places beyond the 16 bits of X's coordinates: the window stays off the screen on the
# side they name, and is not wrapped back into view.
far_cases=(
  "00010064 000100c8 32767 32767"  # Top 65636, Left 65736
  "fffe0064 fff00000 -32768 -32768" # Top -130972, Left -1048576
  "80000000 7fffffff 32767 -32768"  # Left INT_MAX, Top INT_MIN
  "00009c40 00000000 0 32767"        # Top 40000
)
for entry in "${far_cases[@]}"; do
  read -r top left want_x want_y <<<"$entry"
  write_hive "\"Top\"=dword:$top" "\"Left\"=dword:$left" '"Hidden"=dword:00000000' \
    '"OnTop"=dword:00000001' '"YearEnd"=dword:000007d1' '"LED Color"=dword:0000ffff' \
    '"Background Color"=dword:80000015'
  start_quorvel
  wait_for 10 find_clock || fail "the clock window maps for Top $top, Left $left" "$(window_tree)"
  expect "Top $top, Left $left: the window stands at $want_x,$want_y" \
    "196x38+$want_x+$want_y" "$(geometry "$FOUND")"
  stop_quorvel
done
