#!/usr/bin/env bash
# The context menu on the clock face and its window commands: Hide, LED Color, Exit.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
start_clock

# The menu opens as a popup of its own with its top-left corner at the pointer.
open_menu 70 25
expect "the menu is an override-redirect window" yes "$WIN_OVERRIDE"
expect "the menu's top-left corner is at the pointer" "70,25" "$MENU_X,$MENU_Y"
expect "the menu is as high as its eight items and two separators" "$MENU_HEIGHT" "$MENU_H"
choose Hide
if wait_for 3 has_map_state "$CLOCK" IsUnMapped; then
  pass "\"Hide\" unmaps the clock window"
else
  miss "\"Hide\" unmaps the clock window" "map state $(map_state "$CLOCK")"
fi
expect "no clock window is left on the screen" 0 "$(window_count '^Quorvel$')"
stop_quorvel

# A new run: the clock is back, and its digits take a colour from the chooser.
start_clock
menu_command "LED Color"
wait_for_window 5 '^Color$'
chooser=$FOUND
win_info "$chooser"
chooser_x=$WIN_X chooser_y=$WIN_Y
# Pure green is the third swatch of the third row: 8 + 2 * (21 + 5) across, 26 + 2 * (17 + 5)
# down; OK is the first button at the bottom left.
click $((chooser_x + 60 + 10)) $((chooser_y + 70 + 8))
click $((chooser_x + 8 + 37)) $((chooser_y + 261 + 11))
if wait_for 3 window_closed "$chooser"; then
  pass "OK closes the colour chooser"
else
  miss "OK closes the colour chooser" "map state $(map_state "$chooser")"
fi
green_digits() {
  screenshot green
  [ "$(colour_count "$SHOT" 162x32+30+3 00FF00)" -ge 100 ]
}
if wait_for 3 green_digits; then
  pass "the digits are green"
else
  miss "the digits are green" "the labels hold $(area_colours "$SHOT" 162x32+30+3)"
fi
expect "no yellow digit is left" 0 "$(colour_count "$SHOT" 162x32+30+3 FFFF00)"
expect_at_least "the digits stay on the dark panel colour" 3000 \
  "$(colour_count "$SHOT" 162x32+30+3 404040)"

# From the keyboard: the grid has the focus, Right selects the swatch after green (teal),
# and Shift+Tab goes back from the grid to Cancel, then to OK, which Space presses. Forward
# from the grid, two Tabs would land on Cancel.
menu_command "LED Color"
wait_for_window 5 '^Color$'
chooser=$FOUND
chooser_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$chooser" ]; }
wait_for 3 chooser_focused || miss "the colour chooser has the keyboard focus" \
  "$(xdotool getwindowfocus 2>&1)"
xdotool key Right shift+Tab shift+Tab space
if wait_for 3 window_closed "$chooser"; then
  pass "Space on the button two Shift+Tabs back closes the colour chooser"
else
  miss "Space on the button two Shift+Tabs back closes the colour chooser" \
    "map state $(map_state "$chooser")"
fi
teal_digits() {
  screenshot teal
  [ "$(colour_count "$SHOT" 162x32+30+3 008080)" -ge 100 ]
}
if wait_for 3 teal_digits; then
  pass "the digits are teal: Shift+Tab went back to OK"
else
  miss "the digits are teal: Shift+Tab went back to OK" \
    "the labels hold $(area_colours "$SHOT" 162x32+30+3)"
fi

# Exit ends the program normally, and the last colour is in the settings file.
menu_command Exit
expect_clean_exit "\"Exit\" ends the program with exit code 0" 10
expect "the settings file holds the teal LED colour" dword:00808000 "$(hive_value "LED Color")"
