#!/usr/bin/env bash
# The notification-area icon in a real desktop panel, E2E_TRAY: trayer (XEmbed only, the
# default), xfce4-panel's status tray (XEmbed and StatusNotifierItem; the program takes
# XEmbed wherever a host holds that tray, and this host never asks an item for its menu) or
# lxqt-panel's status notifier (StatusNotifierItem only). Each on a session bus of the
# test's own: the icon's pictures on the screen and their swing, one icon only, by the
# protocol the host calls for, its tip, a right press that opens the program's menu at its
# point while the clock is hidden, and a left press that brings the clock back.
# By hand, not in CTest: E2E_TRAY=waybar, waybar as the bar of sway (SNI only; packages sway
# and waybar), run by an ordinary user since sway refuses root, e.g. as root
#   runuser -u USER -- env E2E_TRAY=waybar bash tests/e2e/test_tray_hosts.sh build/quorvel
# on a tree and a TMPDIR that USER can read and write.
source "$(dirname "$0")/lib.sh" "$@"

HOST=${E2E_TRAY:-trayer}
RESOURCES=$(dirname "$0")/../../resources
CHECK=$E2E_HELPERS/tray_frames_check
[ -x "$CHECK" ] || fail "the frame checker is built" "no $CHECK"
# The clock stands still at a moment whose tip is known; its timer, and so the swing, runs.
MOMENT='1999-12-31 22:36:14'
TIP='365   01:23:45'
# Where the test moves it later. Both tips are of glyphs that no blank column parts in the
# program's tip font alone ("00" and "34" touch there), so that each is read glyph by glyph.
MOMENT2='1999-12-31 00:58:14'
TIP2='365   23:01:45'

case $HOST in
  trayer | xfce4-panel) PROTOCOL=xembed ;;
  lxqt-panel | waybar) PROTOCOL=sni ;;
  *) fail "E2E_TRAY names a host the test knows (trayer, xfce4-panel, lxqt-panel, waybar)" "$HOST" ;;
esac
echo "# host $HOST, by $PROTOCOL"

start_xvfb
start_session_bus
# The clock below the panels along the top: without a window manager nobody moves it.
write_hive '"Top"=dword:0000012c' '"Left"=dword:00000190' '"Hidden"=dword:00000000' \
  '"OnTop"=dword:00000000' '"YearEnd"=dword:000007d1' '"LED Color"=dword:0000ffff' \
  '"Background Color"=dword:80000015'
case $HOST in
  trayer) start_trayer ;;
  xfce4-panel) start_xfce4_panel ;;
  lxqt-panel) start_lxqt_panel ;;
  waybar) start_waybar ;;
esac
FAKED_CLOCK_FILE=$E2E_TMP/moment start_stopped_clock "$MOMENT"

# --- where the icon is -------------------------------------------------------------------

# The program's XEmbed icon in the host; ICON, ICON_AREA, TRAY_X and TRAY_Y.
find_xembed_icon() {
  find_embedded_icon && win_info "$ICON" || return 1
  ICON_AREA=${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}
  TRAY_X=$((WIN_X + WIN_W / 2)) TRAY_Y=$((WIN_Y + WIN_H / 2))
}

case $PROTOCOL in
  xembed)
    wait_for 10 find_xembed_icon || fail "$HOST embeds the program's icon" "$(window_tree)"
    pass "$HOST embeds the program's icon ($ICON_AREA)"
    ;;
  sni)
    wait_for 10 find_program_item ||
      fail "the program's item registers at $HOST's watcher" "items: $(watcher_items)"
    pass "the program's item registers at $HOST's watcher ($SNI_NAME $SNI_PATH)"
    ;;
esac

# --- one icon --------------------------------------------------------------------------------

# "XEMBED_ICONS SNI_ITEMS": the program's icons in each protocol.
icon_counts() { echo "$(embedded_icon_count) $(program_items | wc -l)"; }
icons_are() { [ "$(icon_counts)" = "$1" ]; }

# A moment for a second protocol's icon to turn up, had the program offered both.
sleep 1
case $PROTOCOL in
  xembed) expect "one icon only, embedded by XEmbed (XEmbed icons, SNI items)" "1 0" "$(icon_counts)" ;;
  sni) expect "one icon only, an SNI item (XEmbed icons, SNI items)" "0 1" "$(icon_counts)" ;;
esac

# sd-bus is loaded only where the item may be chosen: not while a host holds the XEmbed tray.
case $PROTOCOL in
  xembed)
    if bus_library_loaded; then
      miss "beside $HOST's XEmbed tray the program does not load sd-bus" "it is mapped"
    else
      pass "beside $HOST's XEmbed tray the program does not load sd-bus"
    fi
    ;;
  sni) bus_library_loaded && pass "for $HOST's watcher the program loads sd-bus" ||
    miss "for $HOST's watcher the program loads sd-bus" "it is not mapped" ;;
esac

# --- the pictures and their swing ------------------------------------------------------------

pictures=("$RESOURCES"/pendulum_{left,straight,right}.ico)
case $PROTOCOL in
  xembed)
    if seen=$("$CHECK" "$ICON" 5 "${pictures[@]}"); then
      pass "each picture of the swing shows on the screen ($seen wrong pixels)"
    else
      screenshot frames
      miss "each picture of the swing shows on the screen" "wrong pixels: $seen"
    fi
    ;;
  sni)
    # The host draws the item's pixmaps itself, scaled smoothly to its 22-pixel icons: they
    # are looked for anywhere on its panel, and where they are is where the presses go.
    win_info "$PANEL"
    # sway's output is the whole screen: its bar is the top of it.
    [ "$HOST" = waybar ] && WIN_H=40
    seen=$("$E2E_HELPERS/tray_frames_find" "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" 22 5 \
      "${pictures[@]}")
    status=$?
    [[ $seen =~ at\ ([0-9]+),([0-9]+)$ ]] || fail "the pictures are looked for on the panel" "$seen"
    TRAY_X=$((BASH_REMATCH[1] + 11)) TRAY_Y=$((BASH_REMATCH[2] + 11))
    if [ "$status" -eq 0 ]; then
      pass "each picture of the swing shows on the panel (mean difference $seen)"
    else
      screenshot frames
      fail "each picture of the swing shows on the panel" "mean difference $seen"
    fi
    ;;
esac

# --- the tip -----------------------------------------------------------------------------------

# The program's own tip: a mapped override-redirect window without a title, lower than a
# menu; its geometry in WIN_*.
find_own_tip() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null |
    awk '$1 ~ /^0x/ && /\(has no name\)/ {print $1}'); do
    if win_info "$id" && [ "$WIN_MAP" = IsViewable ] && [ "$WIN_OVERRIDE" = yes ] &&
      [ "$WIN_H" -lt 30 ] && [ "$WIN_W" -gt 20 ]; then
      return 0
    fi
  done
  return 1
}

# Real motion onto the icon, as a hand makes it.
hover_icon() {
  xdotool mousemove $((TRAY_X + 4)) "$TRAY_Y"
  sleep 0.1
  xdotool mousemove "$TRAY_X" "$TRAY_Y"
}

# The host's tip: a small window of the host's own below its panel; its geometry in WIN_*.
find_host_tip() {
  local id
  for id in $(xdotool search --onlyvisible --class "^$HOST\$" 2>/dev/null); do
    [ "$id" = "$PANEL" ] && continue
    if win_info "$id" && [ "$WIN_H" -lt 40 ] && [ "$WIN_W" -gt 20 ] && [ "$WIN_Y" -ge 32 ]; then
      return 0
    fi
  done
  return 1
}

# The tip's text came with the second tick, before the swing was seen whole.
if [ "$PROTOCOL" = sni ]; then
  expect "the item's tip, as the host reads it over the bus, holds the countdown" 1 \
    "$(item_property ToolTip | grep -c -F "$TIP")"
fi
case $PROTOCOL in
  xembed) tip_shown=find_own_tip tip_of="the program's tip" ;;
  sni) tip_shown=find_host_tip tip_of="$HOST's tip" ;;
esac
tip_gone() { ! "$tip_shown"; }

# tip_reads TEXT: a rest on the icon brings up the tip, and it reads TEXT; TIP_SEEN is the
# shape it had. The pointer leaves the icon again, and the tip goes.
tip_reads() {
  TIP_SEEN="no tip"
  hover_icon
  if wait_for 4 "$tip_shown"; then
    screenshot tip
    TIP_SEEN=$(screen_text_shape "$SHOT" "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}")
  fi
  xdotool mousemove 600 500
  wait_for 3 tip_gone
  [ "$TIP_SEEN" = "$(text_shape_of "$1")" ]
}

if [ "$HOST" = waybar ]; then
  # Its tip is a surface inside sway's output, no window of the X server's.
  echo "skip - waybar's tip on the screen"
else
  if tip_reads "$TIP"; then
    pass "a rest on the icon brings up $tip_of, which reads $TIP (by the shape of its glyphs)"
  else
    miss "a rest on the icon brings up $tip_of, which reads $TIP" "$TIP_SEEN; $(window_tree)"
  fi
  # The clock moves on, to a moment the tip has not shown: the host, told of the new tip,
  # shows it at the next rest (a tick behind the face).
  echo "$MOMENT2" >"$E2E_TMP/moment"
  if wait_for 8 tip_reads "$TIP2"; then
    pass "the tip follows the countdown to $TIP2"
  else
    miss "the tip follows the countdown to $TIP2" "$TIP_SEEN"
  fi
fi

# --- the presses -------------------------------------------------------------------------------

# press BUTTON: a press and release on the icon.
press_icon() { click "$TRAY_X" "$TRAY_Y" "$1"; }

# Had the press inverted the hidden state, the next tick would hide the clock.
press_icon 1
sleep 1.5
expect "a left press on the icon while the clock shows leaves it shown" IsViewable \
  "$(map_state "$CLOCK")"
press_icon 3
if wait_for 1 find_menu; then
  miss "a right press on the icon while the clock shows opens no menu" "$(window_tree)"
  xdotool key Escape
  wait_for 3 menu_closed
else
  pass "a right press on the icon while the clock shows opens no menu"
fi

menu_command Hide
wait_for 3 has_map_state "$CLOCK" IsUnMapped || fail "\"Hide\" hides the clock" "$(map_state "$CLOCK")"

# Hidden, a right press opens the program's own menu with a corner at the screen's width and
# height less 100, the bottom right one (flipped, since it would not fit below and right).
press_icon 3
if wait_for 5 find_menu; then
  expect "a right press on the hidden clock's icon opens its menu, ending at (924, 668)" \
    "924,668" "$((WIN_X + WIN_W)),$((WIN_Y + WIN_H))"
  expect "the menu is the program's own, of its height" "$MENU_HEIGHT" "$WIN_H"
  MENU_X=$WIN_X MENU_Y=$WIN_Y
  expect "the tray's menu shows \"Hide\" checked" checked "$(menu_mark Hide)"
  xdotool key Escape
  wait_for 3 menu_closed || fail "Escape closes the menu"
else
  miss "a right press on the hidden clock's icon opens its menu" "$(window_tree)"
fi

# The middle button does nothing, hidden or not (a host calls it the secondary activation).
press_icon 2
if wait_for 1.5 find_menu; then
  miss "a middle press on the hidden clock's icon opens no menu" "$(window_tree)"
  xdotool key Escape
  wait_for 3 menu_closed
else
  expect "a middle press on the hidden clock's icon opens no menu and leaves it hidden" \
    IsUnMapped "$(map_state "$CLOCK")"
fi

press_icon 1
if wait_for 3 has_map_state "$CLOCK" IsViewable; then
  pass "a left press on the icon brings the hidden clock back"
else
  miss "a left press on the icon brings the hidden clock back" "map state $(map_state "$CLOCK")"
fi
expect "the clock is back at its place" "196x38+400+300" "$(geometry "$CLOCK")"

# --- hosts that come and go ------------------------------------------------------------------

# With the XEmbed host gone, the bus may have a watcher for the icon: the program loads sd-bus
# and connects now.
if [ "$HOST" = trayer ]; then
  stop_trayer
  if wait_for 5 bus_library_loaded; then
    pass "with trayer gone, the program loads sd-bus to look for a watcher"
  else
    miss "with trayer gone, the program loads sd-bus to look for a watcher" "it is not mapped"
  fi
fi

[ "$HOST" = lxqt-panel ] || exit 0
LXQT_PANEL=$PANEL
# Away from the icon, whose button would otherwise show the pointer over it.
xdotool mousemove 600 500

# A restarted panel brings a new watcher: the item registers there and shows again.
end_process "$PANEL_PID"
if wait_for 5 icons_are "0 0"; then
  pass "with the panel gone the program has no icon"
else
  miss "with the panel gone the program has no icon" "$(icon_counts)"
fi
start_lxqt_panel
LXQT_PANEL=$PANEL
if wait_for 10 icons_are "0 1"; then
  pass "the item registers with a restarted panel's watcher, alone"
else
  miss "the item registers with a restarted panel's watcher, alone" "$(icon_counts)"
fi

# An XEmbed tray beside it: the icon moves there and the item goes, one icon at each moment.
start_trayer
if wait_for 10 icons_are "1 0" && find_tray_icon; then
  pass "with trayer come, the icon is in trayer alone (XEmbed icons, SNI items: 1 0)"
else
  miss "with trayer come, the icon is in trayer alone" "$(icon_counts)"
fi
stop_trayer
if wait_for 10 icons_are "0 1"; then
  pass "with trayer gone, the icon is the item again, alone"
else
  miss "with trayer gone, the icon is the item again, alone" "$(icon_counts)"
fi
win_info "$LXQT_PANEL"
if seen=$("$E2E_HELPERS/tray_frames_find" "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" 22 5 \
  "${pictures[@]}"); then
  pass "back on the panel, the swing shows again (mean difference $seen)"
else
  screenshot frames-again
  miss "back on the panel, the swing shows again" "mean difference $seen"
fi
