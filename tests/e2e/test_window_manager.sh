#!/usr/bin/env bash
# Living with a window manager (openbox, or E2E_WM: icewm, xfwm4) and a taskbar (tint2, or
# icewm's own), on an 800x600 screen: the program learns where the manager puts its window,
# On Top goes off and on whatever the start, a minimised dialog cannot lose the clock, its own
# dialogs stack above an On Top clock, a press of any button activates the clock, a close
# from outside runs Exit, the taskbar entry shows the program's icon and brings a hidden
# clock back at one click, a press on a window a modal dialog disables brings the dialog
# back, and the application window shows no pixel.
SCREEN_W=800
SCREEN_H=600
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
start_window_manager
start_tint2
start_trayer
xsetroot -solid '#336699'

# A stored place off the 800x600 screen: the window manager pulls the window back, and the
# program follows it, so that Exit stores where the window really is.
write_hive '"Top"=dword:0000028a' '"Left"=dword:00000384' '"Hidden"=dword:00000000' \
  '"OnTop"=dword:00000001' '"YearEnd"=dword:000007d1' '"LED Color"=dword:0000ffff' \
  '"Background Color"=dword:80000015'
start_clock
# At least a part of it, as openbox keeps windows.
on_screen() { win_info "$CLOCK" && [ "$WIN_X" -lt $SCREEN_W ] && [ "$WIN_Y" -lt $SCREEN_H ]; }
if wait_for 3 on_screen; then
  pass "stored at 900,650, the window is pulled back onto the screen, to $WIN_X,$WIN_Y"
else
  fail "stored at 900,650, the window is pulled back onto the screen" "$(geometry "$CLOCK")"
fi
placed_x=$WIN_X placed_y=$WIN_Y
sleep 0.5  # the program looks once its own placing has settled
# Its visible part holds the face's left end: the menu opens there.
open_menu $((WIN_X + 10)) $((WIN_Y + 4))  # above a bottom panel it may overlap
choose Exit
wait_exit 10 || fail "\"Exit\" ends the program" "it still runs after 10 s"
expect "Exit stores the left where the window stood" \
  "dword:$(printf %08x "$placed_x")" "$(hive_value Left)"
expect "Exit stores the top where the window stood" \
  "dword:$(printf %08x "$placed_y")" "$(hive_value Top)"

# A first run from here on, at the top-left corner.
rm -f "$HIVE"
start_clock

# The taskbar entry carries the program's icon, for taskbars that read either form of it.
find_application_window || fail "the application window exists" "$(window_tree)"
expect "the taskbar entry's icon is 32x32 pixels" "_NET_WM_ICON(CARDINAL)=32,32" \
  "$(xprop -id "$APP_WINDOW" -f _NET_WM_ICON 32c '=$0,$1\n' _NET_WM_ICON)"
if xprop -id "$APP_WINDOW" WM_HINTS | grep -q 'bitmap id # to use for icon'; then
  pass "the taskbar entry's icon is in its WM_HINTS too"
else
  miss "the taskbar entry's icon is in its WM_HINTS too" "$(xprop -id "$APP_WINDOW" WM_HINTS)"
fi

# A move the window manager makes (a pager, Alt and the mouse) is learnt: a drag then
# starts from there.
xdotool windowmove "$CLOCK" 400 300
wait_for 3 has_geometry "$CLOCK" "196x38+400+300" ||
  fail "the window manager moves the clock to 400,300" "$(geometry "$CLOCK")"
sleep 0.5
drag 460 320 50 50
if wait_for 3 has_geometry "$CLOCK" "196x38+450+350"; then
  pass "after the window manager's move, a drag by +50,+50 goes on from there"
else
  miss "after the window manager's move, a drag by +50,+50 goes on from there" \
    "$(geometry "$CLOCK")"
fi

# The application window shows no pixel, not even at the corner it is kept in.
screenshot corner
expect "the corner shows the root window, not the application window" 336699 \
  "$(pixel "$SHOT" 0 0)"

# With On Top on, the chooser stacks above the clock and takes the click on its OK button,
# wherever the clock is. Where the OK button comes up, from a first opening:
kept_above "$CLOCK" || fail "the first run puts the clock on top" "$(xprop -id "$CLOCK" _NET_WM_STATE)"
# On Top that was on from the start goes off and on again, and the window manager agrees.
not_kept_above() { ! kept_above "$1"; }
menu_command "On Top"
if wait_for 3 not_kept_above "$CLOCK"; then
  pass "\"On Top\" takes the clock off the top, though it started there"
else
  miss "\"On Top\" takes the clock off the top, though it started there" \
    "$(xprop -id "$CLOCK" _NET_WM_STATE)"
fi
expect "no window manager's refusal is told" 0 "$(window_count '^Set On Top$')"
menu_command "On Top"
wait_for 3 kept_above "$CLOCK" || fail "\"On Top\" puts the clock on top again"
# check_chooser_place WHEN: opens the chooser from the clock's menu, checks that it stands
# centred across by its outer width with its top at a third of the free height, and closes
# it; OK_X, OK_Y are the middle of its OK button.
check_chooser_place() {
  menu_command "LED Color"
  wait_for_window 5 '^Color$'
  local chooser=$FOUND fl fr ft fb
  win_info "$chooser"
  read -r fl fr ft fb <<<"$(frame_extents "$chooser")"
  local outer_w=$((WIN_W + fl + fr)) outer_h=$((WIN_H + ft + fb))
  expect "$1: the chooser is centred across by its outer width" \
    $(((SCREEN_W - outer_w) / 2)) $((WIN_X - fl))
  expect "$1: the chooser's top is at a third of the free height" \
    $(((SCREEN_H - outer_h) / 3)) $((WIN_Y - ft))
  OK_X=$((WIN_X + 8 + 37)) OK_Y=$((WIN_Y + 261 + 11))
  xdotool key Escape
  wait_for 3 window_closed "$chooser" || fail "Escape closes the chooser"
}
check_chooser_place "first opening"
ok_x=$OK_X ok_y=$OK_Y
# The clock's day count under the OK button.
xdotool windowmove "$CLOCK" $((ok_x - 60)) $((ok_y - 20))
wait_for 3 has_geometry "$CLOCK" "196x38+$((ok_x - 60))+$((ok_y - 20))" ||
  fail "the clock moves under the OK button" "$(geometry "$CLOCK")"
sleep 0.5
open_menu $((ok_x + 80)) "$ok_y"
choose "LED Color"
wait_for_window 5 '^Color$'
chooser=$FOUND
click "$ok_x" "$ok_y"
if wait_for 3 window_closed "$chooser"; then
  pass "over an On Top clock the chooser's OK button takes the click"
else
  miss "over an On Top clock the chooser's OK button takes the click" \
    "the chooser is still open; the screen at OK: $(screenshot ok; pixel "$SHOT" "$ok_x" "$ok_y")"
  xdotool key Escape
fi

# Minimising the About window takes the clock with it; a click on the tray icon brings both
# back.
xdotool windowmove "$CLOCK" 100 100
wait_for 3 has_geometry "$CLOCK" "196x38+100+100" || fail "the clock moves back to 100,100"
sleep 0.5
menu_command About
wait_for_window 5 '^About Quorvel$'
about=$FOUND
xdotool windowminimize "$about"
# Openbox takes the whole window group along; others may leave the clock.
wait_for 3 window_closed "$CLOCK" || echo "# $(basename "${E2E_WM:-openbox}") left the clock on the screen"
find_tray_icon || fail "the tray icon is docked" "$(window_tree)"
click "$TRAY_X" "$TRAY_Y"
if wait_for 3 has_map_state "$CLOCK" IsViewable && wait_for 3 has_map_state "$about" IsViewable; then
  pass "a click on the tray icon brings the minimised clock and About window back"
else
  miss "a click on the tray icon brings the minimised clock and About window back" \
    "clock $(map_state "$CLOCK"), About $(map_state "$about")"
fi
win_info "$about"
click $((WIN_X + 20)) $((WIN_Y + 20))
wait_for 3 window_closed "$about" || fail "a click closes the About window"
# The window manager let the About window go: the chooser's frame is still known right.
check_chooser_place "after the About window"

# With the About window active, a right or middle press on the clock activates it as a left
# press does, whether the window manager focuses at such a press or not: the activation
# applies On Top again, so the mark agrees with the stacking.
win_info "$CLOCK"
face_x=$((WIN_X + 60)) face_y=$((WIN_Y + 20))
for button in 3 2; do
  menu_command About
  wait_for_window 5 '^About Quorvel$'
  sleep 0.3
  open_menu "$face_x" "$face_y" "$button"
  if kept_above "$CLOCK"; then want=checked; else want=unchecked; fi
  expect "with the About window active, a press of button $button activates the clock" \
    "$want" "$(menu_mark "On Top")"
  xdotool key Escape
  wait_for 3 menu_closed
done
find_visible '^About Quorvel$' && win_info "$FOUND" && click $((WIN_X + 20)) $((WIN_Y + 20))

# After Hide the taskbar entry is the active one: one click on it brings the clock back.
menu_command Hide
wait_for 3 window_closed "$CLOCK" || fail "\"Hide\" hides the clock"
sleep 0.5
click "$TASKBAR_X" "$TASKBAR_Y"
if wait_for 3 has_map_state "$CLOCK" IsViewable; then
  pass "one click on the taskbar entry brings the hidden clock back"
else
  miss "one click on the taskbar entry brings the hidden clock back" "$(map_state "$CLOCK")"
fi

# Alt+F4 on the clock runs Exit: the place is saved, the program ends with code 0.
win_info "$CLOCK"
here_x=$WIN_X here_y=$WIN_Y
click $((WIN_X + 60)) $((WIN_Y + 20))
sleep 0.3
xdotool key alt+F4
expect_clean_exit "Alt+F4 on the clock ends the program" 10
expect "Alt+F4 saves the left" "dword:$(printf %08x "$here_x")" "$(hive_value Left)"
expect "Alt+F4 saves the top" "dword:$(printf %08x "$here_y")" "$(hive_value Top)"

# "Close" on the taskbar entry does the same.
start_clock
find_application_window || fail "the application window exists again"
wmctrl -i -c "$APP_WINDOW"
expect_clean_exit "closing the taskbar entry ends the program" 10

# Once the countdown is over, every click on the clock activates it and its refresh brings
# the About window back: the On Top mark keeps agreeing with the real stacking.
start_quorvel '2001-01-02 10:00:00'
wait_for_clock
win_info "$CLOCK"
face_x=$((WIN_X + 60)) face_y=$((WIN_Y + 20))
for round in 1 2 3; do
  click "$face_x" "$face_y"
  sleep 0.5
  open_menu "$face_x" "$face_y"
  if kept_above "$CLOCK"; then want=checked; else want=unchecked; fi
  expect "after the end, round $round: the On Top mark agrees with the stacking" "$want" \
    "$(menu_mark "On Top")"
  [ "$round" = 1 ] && expect "the mark reader sees an unchecked item" unchecked "$(menu_mark Hide)"
  xdotool key Escape
  wait_for 3 menu_closed
done

# A press on a window that a modal dialog disables brings the dialog to the front with the
# keyboard focus. The countdown ends while the chooser is open: the reminder comes over it
# and takes the activation; a click on the reminder leads back to the chooser, which then
# takes Escape.
stop_quorvel
start_quorvel '2000-12-31 23:59:54'
wait_for_clock
menu_command "LED Color"
wait_for_window 5 '^Color$'
chooser=$FOUND
wait_for 15 find_visible '^About Quorvel$' || fail "the reminder comes up at the end" "$(window_tree)"
about=$FOUND
sleep 0.5
win_info "$about"
click $((WIN_X + 20)) $((WIN_Y + 20))
# stacked_above A B: A is above B in the window manager's stacking list.
stacked_above() {
  local list
  list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  local a b i=0 w
  for w in $list; do
    ((w == $1)) && a=$i
    ((w == $2)) && b=$i
    i=$((i + 1))
  done
  [ -n "${a:-}" ] && [ -n "${b:-}" ] && [ "$a" -gt "$b" ]
}
if [ "$(basename "${E2E_WM:-openbox}")" = openbox ]; then
  # Openbox raises a modal dialog's parent in its stead, in the parent's layer: the
  # application window's, kept below.
  echo "# openbox leaves the chooser under the reminder; it has the focus all the same"
elif wait_for 3 stacked_above "$chooser" "$about"; then
  pass "a click on the reminder over the chooser brings the chooser over it"
else
  miss "a click on the reminder over the chooser brings the chooser over it" \
    "$(xprop -root _NET_CLIENT_LIST_STACKING)"
fi
sleep 0.3
xdotool key Escape
if wait_for 3 window_closed "$chooser"; then
  pass "a click on the reminder over the chooser leads back to it, and Escape closes it"
else
  miss "a click on the reminder over the chooser leads back to it, and Escape closes it" \
    "the chooser is still open"
  xdotool windowactivate --sync "$chooser" key Escape 2>/dev/null
fi
process_gone "$QUORVEL_PID" && fail "the click on the disabled reminder leaves the program running"

# Saving fails at Exit: the box that says so can be minimised, and with the tray icon gone
# a press on the clock is the way back to it, where the window manager leaves the clock
# on the screen.
stop_quorvel
start_clock
win_info "$CLOCK"
drag $((WIN_X + 60)) $((WIN_Y + 20)) 30 30  # a change for Exit to write
sleep 0.5
# As root a folder without write permission would not stop the save: a folder in the file's
# place does.
rm -f "$HIVE" && mkdir "$HIVE"
menu_command Exit
# The box bears the program's title, as the clock does, but not its size.
find_box() {
  local id
  for id in $(visible_windows '^Quorvel$'); do
    win_info "$id" && [ "$WIN_W" != "$CLOCK_W" ] && [ "$WIN_W" != 1 ] && FOUND=$id && return 0
  done
  return 1
}
wait_for 5 find_box || fail "a box tells that the settings cannot be saved" "$(window_tree)"
box=$FOUND
xdotool windowminimize "$box"
wm_name=$(basename "${E2E_WM:-openbox}")
if ! wait_for 3 window_closed "$box"; then
  echo "# $wm_name does not minimise the box"
elif ! wait_for 1 has_map_state "$CLOCK" IsViewable; then
  echo "# $wm_name took the clock along with the box"
else
  win_info "$CLOCK"
  click $((WIN_X + 60)) $((WIN_Y + 20))
  active_is_box() {
    local active
    active=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-fA-F]*\).*/\1/p')
    [ -n "$active" ] && ((active == box))
  }
  if wait_for 3 has_map_state "$box" IsViewable && wait_for 3 active_is_box; then
    pass "a press on the clock brings the minimised box back with the focus"
  else
    miss "a press on the clock brings the minimised box back with the focus" \
      "box $(map_state "$box"), active $(xprop -root _NET_ACTIVE_WINDOW)"
  fi
fi
rmdir "$HIVE"
