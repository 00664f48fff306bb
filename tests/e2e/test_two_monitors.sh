#!/usr/bin/env bash
# A 2048x768 screen made of two 1024x768 monitors side by side, the left one primary (RandR
# monitors), no window manager: the screen the program reads is the primary monitor, forms
# centre there, the tray's menu for a hidden clock opens at its corner, and menus and the
# tooltip keep to the monitor of their point.
SCREEN_W=2048
SCREEN_H=768
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
xrandr --setmonitor '*L' 1024/270x768/200+0+0 screen >/dev/null ||
  fail "the left monitor can be defined"
xrandr --setmonitor R 1024/270x768/200+1024+0 none >/dev/null ||
  fail "the right monitor can be defined"
echo "# $(xrandr --listmonitors | tr '\n' ' ')"

# The tray host's panel ends just short of the seam, so that the tooltip would cross it.
trayer --edge top --align left --margin 990 --widthtype request --height 32 \
  --transparent false >>"$E2E_TMP/trayer.log" 2>&1 &
TRAYER_PID=$!
started "$TRAYER_PID"
wait_for 10 find_tray_panel || fail "trayer shows its panel" "$(cat "$E2E_TMP/trayer.log")"

# The clock across the seam, so that presses land on either monitor.
write_hive '"Top"=dword:0000012c' '"Left"=dword:00000384' '"Hidden"=dword:00000000' \
  '"OnTop"=dword:00000000' '"YearEnd"=dword:000007d1' '"LED Color"=dword:0000ffff' \
  '"Background Color"=dword:80000015'
start_clock
expect "the clock stands where it was stored, across the seam" "196x38+900+300" "$(geometry "$CLOCK")"

# menu_at X Y DESC WANT_X: a right press on the clock at X,Y; the menu's left edge is WANT_X.
menu_at() {
  open_menu "$1" "$2"
  expect "$3" "$4" "$MENU_X"
  xdotool key Escape
  wait_for 3 menu_closed || fail "Escape closes the menu"
}
open_menu 1000 320
menu_w=$WIN_W
xdotool key Escape
wait_for 3 menu_closed || fail "Escape closes the menu"
menu_at 1000 320 "a menu that would cross the seam opens to the left of the point" $((1000 - menu_w))
menu_at 1030 320 "on the right monitor a menu that fits opens at the point" 1030

# The first showing of a form centres it on the primary monitor.
menu_command About
wait_for_window 5 '^About Quorvel$'
about=$FOUND
win_info "$about"
expect "the About window is centred on the primary monitor" \
  "$(((1024 - WIN_W) / 2)),$(((768 - WIN_H) / 2))" "$WIN_X,$WIN_Y"
click $((WIN_X + 20)) $((WIN_Y + 20))
wait_for 3 window_closed "$about" || fail "a click closes the About window"

menu_command "LED Color"
wait_for_window 5 '^Color$'
chooser=$FOUND
win_info "$chooser"
expect "the chooser is centred across the primary monitor, its top at a third" \
  "$(((1024 - WIN_W) / 2)),$(((768 - WIN_H) / 3))" "$WIN_X,$WIN_Y"
xdotool key Escape
wait_for 3 window_closed "$chooser" || fail "Escape closes the chooser"

# The tooltip: below the pointer, kept on the left monitor, whose right edge is the seam.
wait_for 5 find_tray_icon || fail "the icon docks" "$(window_tree)"
# The tooltip: a mapped override-redirect window without a title, lower than a menu; its
# geometry in WIN_*.
find_tip() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ && /\(has no name\)/ {print $1}'); do
    if win_info "$id" && [ "$WIN_MAP" = IsViewable ] && [ "$WIN_OVERRIDE" = yes ] &&
      [ "$WIN_H" -lt 30 ] && [ "$WIN_W" -gt 20 ]; then
      return 0
    fi
  done
  return 1
}
xdotool mousemove $((TRAY_X + 4)) "$TRAY_Y"
sleep 0.1
xdotool mousemove "$TRAY_X" "$TRAY_Y"
if wait_for 4 find_tip; then
  echo "# the tooltip: $WIN_W x $WIN_H at $WIN_X,$WIN_Y, the pointer at $TRAY_X,$TRAY_Y"
  expect "the tooltip's right edge stays at the seam" 1024 $((WIN_X + WIN_W))
  expect "the tooltip is below the pointer" $((TRAY_Y + 20)) "$WIN_Y"
else
  miss "a rest on the icon brings up the tooltip" "$(window_tree)"
fi

# Hidden, the clock's menu from the tray opens with its corner at the primary monitor's
# width and height less 100: (924, 668), flipped to its left and above.
menu_command Hide
wait_for 3 window_closed "$CLOCK" || fail "\"Hide\" hides the clock"
find_tray_icon || fail "the icon stays while the clock is hidden"
click "$TRAY_X" "$TRAY_Y" 3
wait_for 5 find_menu || fail "a right click on the icon opens the menu" "$(window_tree)"
expect "the tray's menu ends at (924, 668) on the primary monitor" "924,668" \
  "$((WIN_X + WIN_W)),$((WIN_Y + WIN_H))"
screenshot tray-menu
xdotool key Escape
wait_for 3 menu_closed || fail "Escape closes the menu"

# The monitors change while the program runs: it reads them anew. With the two gone, the
# screen is one monitor again.
xrandr --delmonitor R >/dev/null && xrandr --delmonitor L >/dev/null ||
  fail "the monitors can be removed"
echo "# $(xrandr --listmonitors | tr '\n' ' ')"
sleep 0.6 # not a double click
click "$TRAY_X" "$TRAY_Y" 3
wait_for 5 find_menu || fail "a right click on the icon opens the menu" "$(window_tree)"
expect "with one monitor left, the tray's menu ends at (1948, 668)" "1948,668" \
  "$((WIN_X + WIN_W)),$((WIN_Y + WIN_H))"
xdotool key Escape
wait_for 3 menu_closed || fail "Escape closes the menu"
