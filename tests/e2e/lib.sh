# Shared helpers of the end-to-end tests, sourced by every tests/e2e/test_*.sh.
#
# Each test runs the real binary on an X server of its own, with a settings folder of its
# own, so the tests can run in parallel with each other and with anything else. Everything a
# test starts is ended, and its temporary folder removed, when the script exits.
#
# Usage in a test:  source "$(dirname "$0")/lib.sh" "$@"
# Set E2E_KEEP=1 to keep the temporary folder (screenshots, logs) for inspection.

# shellcheck disable=SC2034 # the variables set here are read by the tests
set -u

# A hung step still ends in the clean-up below, well inside CTest's own timeout: the script
# runs under a watchdog that sends it TERM.
if [ -z "${E2E_WATCHED:-}" ]; then
  E2E_WATCHED=1 exec timeout -s TERM 150 bash "$0" "$@"
fi

QUORVEL=$(realpath "${1:?usage: $0 path/to/quorvel}")
# The programs the tests play the other side with, built beside the program.
E2E_HELPERS=${E2E_HELPERS:-$(dirname "$QUORVEL")/tests}
[ -x "$QUORVEL" ] || { echo "FAIL - no program at $QUORVEL"; exit 1; }

# A faked clock from the caller's environment would change what the tests see.
unset FAKETIME FAKETIME_NO_CACHE DONT_FAKE_MONOTONIC NO_FAKE_STAT LD_PRELOAD E2E_WATCHED \
  FAKED_CLOCK_STOPPED FAKED_CLOCK_FILE FAKETIME_TIMESTAMP_FILE
# shellcheck source=../../tools/faked_clock.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/faked_clock.sh"
libfaketime_path >/dev/null || { echo "FAIL - libfaketime is needed"; exit 1; }

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-e2e.XXXXXX")
export XDG_CONFIG_HOME=$E2E_TMP/config
# What the window managers and fontconfig keep (logs, sessions, font caches) stays in the
# test's folder too, not in the home of whoever runs the tests.
export XDG_CACHE_HOME=$E2E_TMP/cache
# and what they keep as data (xfwm4 makes ~/.local/share).
export XDG_DATA_HOME=$E2E_TMP/data
# No session bus but the test's own (panels.sh): a program that found the caller's bus, by
# its address or by the runtime folder's socket, would put its icon in the caller's real
# panel, and a desktop named by the caller would change how it chooses its tray.
unset DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP
export XDG_RUNTIME_DIR=$E2E_TMP/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
HIVE=$XDG_CONFIG_HOME/quorvel/registry.reg
HIVE_KEY='[HKEY_CURRENT_USER\Software\Brevantis\Quorvel]'
SCREEN_W=${SCREEN_W:-1024}
SCREEN_H=${SCREEN_H:-768}
SCREEN_DEPTH=${SCREEN_DEPTH:-24}
CLOCK_W=196
CLOCK_H=38
# Where the faked clock starts unless a test says otherwise: counting, half a minute before
# the year 2000.
DEFAULT_MOMENT='1999-12-31 23:59:30'

E2E_FAILURES=0
E2E_STARTED=()    # every process we started, in order; ended in reverse order
QUORVEL_PID=      # the program of the latest start, a child of this script
QUORVEL_PIDS=()   # every start's program, for the faked clock's clean-up
CLOCK=            # the clock window of the latest start
TRAYER_PID=

# --- reporting -------------------------------------------------------------------------

pass() { echo "ok   - $1"; }

# Records a failed check and goes on with the next one.
miss() {
  echo "FAIL - $1"
  [ $# -gt 1 ] && echo "       seen: $2"
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

# A failed step that the rest of the test cannot do without: report and stop.
fail() {
  miss "$@"
  exit 1
}

# expect DESC WANT SEEN: the check passes when SEEN equals WANT.
expect() {
  if [ "$3" = "$2" ]; then pass "$1"; else miss "$1" "expected '$2', saw '$3'"; fi
}

# expect_at_least DESC MIN SEEN: the check passes when the number SEEN is MIN or more.
expect_at_least() {
  if [ "$3" -ge "$2" ]; then pass "$1 ($3)"; else miss "$1" "expected at least $2, saw $3"; fi
}

# --- processes and clean-up --------------------------------------------------------------

started() { E2E_STARTED+=("$@"); }

# Ends one process: politely first, then for good if it lingers.
end_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  wait_for 3 process_gone "$pid" || kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }

# What our children had started through a bus of their own (xfwm4's settings daemon, xfconfd)
# outlives them a moment and writes its files as it ends: those, known by the settings folder
# in their environment, end before the folder goes.
end_strays() {
  local pid
  for pid in $(grep -lsz -F -x "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" /proc/[0-9]*/environ |
    cut -d/ -f3); do
    [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
    wait_for 3 process_gone "$pid" || end_process "$pid"
  done
}

e2e_cleanup() {
  local status=$?
  trap - EXIT INT TERM
  local i
  for ((i = ${#E2E_STARTED[@]} - 1; i >= 0; i--)); do end_process "${E2E_STARTED[i]}"; done
  end_strays
  remove_faked_clock_leftovers "${QUORVEL_PIDS[@]}"
  if [ "$E2E_FAILURES" -gt 0 ] || [ "$status" -ne 0 ]; then
    if [ -s "$E2E_TMP/quorvel.log" ]; then
      echo "--- program output ---"
      cat "$E2E_TMP/quorvel.log"
    fi
    [ "$status" -eq 0 ] && status=1
  fi
  if [ "${E2E_KEEP:-0}" = 1 ]; then
    echo "kept $E2E_TMP"
  else
    rm -rf "$E2E_TMP"
  fi
  echo "$(basename "$0"): $E2E_FAILURES failed check(s)"
  exit "$status"
}
trap e2e_cleanup EXIT
trap 'echo "FAIL - interrupted"; exit 1' INT TERM

# --- waiting -----------------------------------------------------------------------------

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# wait_for SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; fails after SECONDS.
wait_for() {
  local limit=$1
  shift
  local deadline=$(($(now_ms) + ${limit%.*} * 1000))
  while true; do
    "$@" && return 0
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# --- the X server -----------------------------------------------------------------------

# Starts a private virtual screen; the server picks a free display number itself.
start_xvfb() {
  local numfile=$E2E_TMP/display
  : >"$numfile"
  # No reset when the last client goes: a client that connects while the server resets,
  # the program just after a quick xwininfo, is turned away.
  Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x${SCREEN_DEPTH}" -nolisten tcp -noreset \
    3>"$numfile" >"$E2E_TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  started $!
  wait_for 15 grep -q '^[0-9][0-9]*$' "$numfile" ||
    fail "the X server starts" "$(cat "$E2E_TMP/xvfb.log")"
  DISPLAY=":$(head -n 1 "$numfile")"
  export DISPLAY
  wait_for 5 server_answers || fail "the X server $DISPLAY answers"
}

server_answers() { xwininfo -root >/dev/null 2>&1; }

# --- the program ---------------------------------------------------------------------------

# start_quorvel [MOMENT]: starts the program with its clock running from MOMENT.
start_quorvel() {
  local moment=${1:-$DEFAULT_MOMENT}
  echo "# starting the program at $moment"
  (exec_with_faked_clock "$moment" "$QUORVEL") >>"$E2E_TMP/quorvel.log" 2>&1 &
  QUORVEL_PID=$!
  QUORVEL_PIDS+=("$QUORVEL_PID")
  started "$QUORVEL_PID"
}

# The program of the latest start has sd-bus mapped (it loads it only to use a bus).
bus_library_loaded() { grep -q '/libsystemd\.so' "/proc/$QUORVEL_PID/maps"; }

# Starts the program and waits for its clock window; CLOCK is the window's id.
start_clock() {
  start_quorvel "$@"
  wait_for_clock
}

# start_stopped_clock MOMENT: as start_clock, with the program's clock standing at MOMENT.
start_stopped_clock() { FAKED_CLOCK_STOPPED=1 start_clock "$1"; }

wait_for_clock() {
  wait_for 10 find_clock || fail "the clock window appears" "$(window_tree)"
  CLOCK=$FOUND
}

# A visible window titled "Quorvel" of the clock's size; sets FOUND.
find_clock() {
  FOUND=
  local id
  for id in $(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null); do
    win_info "$id" || continue
    if [ "$WIN_W" = "$CLOCK_W" ] && [ "$WIN_H" = "$CLOCK_H" ]; then
      FOUND=$id
      return 0
    fi
  done
  return 1
}

# Ends the running program by its id (not through its own commands).
stop_quorvel() {
  [ -n "$QUORVEL_PID" ] && end_process "$QUORVEL_PID"
  QUORVEL_PID=
}

# wait_exit SECONDS: waits for the program to end by itself; EXIT_CODE is its exit code.
wait_exit() {
  EXIT_CODE=
  wait_for "$1" process_gone "$QUORVEL_PID" || return 1
  wait "$QUORVEL_PID"
  EXIT_CODE=$?
  QUORVEL_PID=
}

# expect_clean_exit DESC SECONDS: the program ends by itself within SECONDS with exit code 0.
# A death by a signal shows as 128 plus the signal's number.
expect_clean_exit() {
  if ! wait_exit "$2"; then
    miss "$1" "the program still runs after $2 s"
  elif [ "$EXIT_CODE" -ne 0 ]; then
    miss "$1" "exit code $EXIT_CODE; last output: $(tail -n 1 "$E2E_TMP/quorvel.log")"
  else
    pass "$1"
  fi
}

# --- windows -------------------------------------------------------------------------------

# win_info ID: sets WIN_X WIN_Y WIN_W WIN_H WIN_MAP (IsViewable, IsUnMapped...) and
# WIN_OVERRIDE (yes/no); fails when there is no such window.
win_info() {
  local info
  [[ $1 =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] || return 1 # xwininfo would wait for a click
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  WIN_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  WIN_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  WIN_W=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  WIN_H=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  WIN_MAP=$(awk '/Map State:/ {print $3}' <<<"$info")
  WIN_OVERRIDE=$(awk '/Override Redirect State:/ {print $4}' <<<"$info")
}

# geometry ID: prints WxH+X+Y, or "gone".
geometry() {
  if win_info "$1"; then echo "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}"; else echo gone; fi
}

map_state() {
  if win_info "$1"; then echo "$WIN_MAP"; else echo gone; fi
}

has_geometry() { [ "$(geometry "$1")" = "$2" ]; }
has_map_state() { [ "$(map_state "$1")" = "$2" ]; }
# Not on the screen: unmapped or destroyed.
window_closed() { [ "$(map_state "$1")" != IsViewable ]; }

# The ids of the visible windows whose title matches the regular expression.
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

# find_visible REGEX: sets FOUND to the one visible window of that title.
find_visible() {
  FOUND=$(visible_windows "$1" | head -n 1)
  [ -n "$FOUND" ]
}

# wait_for_window SECONDS REGEX: FOUND is the window once it is visible.
wait_for_window() {
  wait_for "$1" find_visible "$2" ||
    fail "a window titled $2 appears" "$(window_tree)"
}

window_count() { visible_windows "$1" | wc -l; }

# Every window on the screen with its geometry, for reports.
window_tree() { xwininfo -root -tree 2>&1 | grep "0x"; }

# --- the context menu -----------------------------------------------------------------------

# Offsets of the items below the menu's 3-pixel border: items are 20 pixels high,
# separators 9.
declare -A MENU_ITEM_OFFSET=(
  [About]=0 ["Ends 2000"]=29 ["Ends 2001"]=49 ["LED Color"]=69 ["Background Color"]=89
  [Hide]=109 ["On Top"]=129 [Exit]=158
)
MENU_HEIGHT=$((3 + 8 * 20 + 2 * 9 + 3))

# The open menu: a mapped override-redirect window on the root without a title, taller than a
# tooltip and wider than the edge strips some window managers keep (a window manager's frames
# have no title either, but it manages them); its geometry in WIN_*.
find_menu() {
  local id untitled
  untitled=$(xwininfo -root -children 2>/dev/null |
    awk '$1 ~ /^0x/ && /\(has no name\)/ {print $1}')
  for id in $untitled; do
    win_info "$id" || continue
    if [ "$WIN_MAP" = IsViewable ] && [ "$WIN_OVERRIDE" = yes ] && [ "$WIN_H" -gt 40 ] &&
      [ "$WIN_W" -gt 40 ]; then
      return 0
    fi
  done
  return 1
}

menu_closed() { ! find_menu; }

# open_menu X Y [BUTTON]: a right (or BUTTON) click at the point; MENU_X, MENU_Y, MENU_H
# describe the menu.
open_menu() {
  xdotool mousemove "$1" "$2" click "${3:-3}"
  wait_for 5 find_menu || fail "a click of button ${3:-3} at $1,$2 opens the menu" "$(window_tree)"
  MENU_X=$WIN_X MENU_Y=$WIN_Y MENU_H=$WIN_H
}

# choose ITEM: clicks the item of the open menu and waits for the menu to close.
choose() {
  local offset=${MENU_ITEM_OFFSET[$1]:?unknown menu item $1}
  xdotool mousemove $((MENU_X + 40)) $((MENU_Y + 3 + offset + 10)) click 1
  wait_for 5 menu_closed || fail "choosing \"$1\" closes the menu" "$(window_tree)"
}

# menu_command ITEM: opens the menu on the clock's Days label and chooses ITEM.
menu_command() {
  win_info "$CLOCK" || fail "the clock window is there for the menu"
  open_menu $((WIN_X + 60)) $((WIN_Y + 20))
  choose "$1"
}

# --- input ---------------------------------------------------------------------------------

click() { xdotool mousemove "$1" "$2" click "${3:-1}"; }

# drag X Y DX DY: presses the left button at X,Y and moves by DX,DY in ten steps.
drag() {
  local x=$1 y=$2 dx=$3 dy=$4 i
  xdotool mousemove "$x" "$y" mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + dx * i / 10)) $((y + dy * i / 10))
    sleep 0.02
  done
  xdotool mouseup 1
}

# --- screenshots and pixels --------------------------------------------------------------------

# screenshot NAME: captures the screen to $E2E_TMP/NAME.png; SHOT is the file.
screenshot() {
  SHOT=$E2E_TMP/$1.png
  import -window root "$SHOT" 2>>"$E2E_TMP/import.log" || fail "a screenshot can be taken"
}

# pixel FILE X Y: the pixel's colour as RRGGBB.
pixel() { convert-im6.q16 "$1" -format "%[hex:p{$2,$3}]" info:; }

# The histogram of an area as lines "COUNT RRGGBB", most frequent first.
histogram() {
  convert-im6.q16 "$1" -crop "$2" +repage -format %c histogram:info: |
    sed -n 's/^ *\([0-9]*\):.*#\([0-9A-Fa-f]\{6\}\).*/\1 \2/p' | sort -rn
}

# colour_count FILE WxH+X+Y RRGGBB: how many pixels of the area have exactly that colour.
colour_count() {
  histogram "$1" "$2" | awk -v c="$3" 'toupper($2) == toupper(c) {n += $1} END {print n + 0}'
}

# area_colours FILE WxH+X+Y: the area's most frequent colours, for reports.
area_colours() {
  histogram "$1" "$2" | head -n 6 | awk '{printf "%s%s x %s", sep, $2, $1; sep = ", "}'
}

# expect_area DESC FILE WxH+X+Y RRGGBB: every pixel of the area has the colour.
expect_area() {
  local w=${3%%x*} rest=${3#*x}
  local h=${rest%%+*} n
  n=$(colour_count "$2" "$3" "$4")
  if [ "$n" -eq $((w * h)) ]; then
    pass "$1"
  else
    miss "$1" "$n of $((w * h)) pixels of $3 are $4; the area holds $(area_colours "$2" "$3")"
  fi
}

# area_signature FILE WxH+X+Y: a hash of the area's pixels, to tell pictures apart.
area_signature() { convert-im6.q16 "$1" -crop "$2" +repage -format '%#' info:; }

# text_shape_of TEXT: the shape text_shape (tests/e2e/helpers) reads from a picture of TEXT:
# each different character a letter in the order they first come, each run of blanks one.
text_shape_of() {
  local text=$1 shape="" c i n=0 letters=abcdefghijklmnopqrstuvwxyz
  local -A letter=()
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    if [ "$c" = " " ]; then
      [ -n "$shape" ] && [ "${shape: -1}" != " " ] && shape+=" "
      continue
    fi
    [ -n "${letter[$c]+set}" ] || letter[$c]=${letters:n++:1}
    shape+=${letter[$c]}
  done
  echo "$shape"
}

# screen_text_shape FILE WxH+X+Y: the shape of the line of text in that area of a screenshot.
screen_text_shape() {
  convert-im6.q16 "$1" -crop "$2" +repage "$E2E_TMP/text.ppm" &&
    "$E2E_HELPERS/text_shape" "$E2E_TMP/text.ppm"
}

# --- the settings file -------------------------------------------------------------------------

# write_hive LINE...: a settings file holding the program's key with the given value lines.
write_hive() {
  mkdir -p "$(dirname "$HIVE")"
  {
    printf 'Windows Registry Editor Version 5.00\n\n%s\n' "$HIVE_KEY"
    printf '%s\n' "$@"
  } >"$HIVE"
}

# hive_value NAME: the value's line content right of '=' in the program's key, or nothing.
hive_value() {
  [ -f "$HIVE" ] || return 0
  # Through the environment: awk -v would take the key's backslashes for escapes.
  KEY=$HIVE_KEY NAME="\"$1\"" awk '
    BEGIN { key = ENVIRON["KEY"]; name = ENVIRON["NAME"] }
    /^\[/ { inside = ($0 == key) }
    inside && index($0, name "=") == 1 { print substr($0, length(name) + 2) }
  ' "$HIVE" | tr -d '\r'
}

# --- the tray host -------------------------------------------------------------------------------

# start_trayer [HEIGHT]: starts trayer as the notification area at the top right, its slots
# HEIGHT pixels high (32 unless told); waits for its panel to show. icewm keeps a
# notification area of its own in its taskbar, which holds the tray selection before trayer
# could: there that one is the host.
start_trayer() {
  if [ "$(basename "${E2E_WM:-}")" = icewm ]; then
    wait_for 10 find_tray_panel || fail "icewm shows its notification area" "$(window_tree)"
    return
  fi
  trayer --edge top --align right --widthtype request --height "${1:-32}" --transparent false \
    >>"$E2E_TMP/trayer.log" 2>&1 &
  TRAYER_PID=$!
  started "$TRAYER_PID"
  wait_for 10 find_tray_panel || fail "trayer shows its panel" "$(cat "$E2E_TMP/trayer.log")"
}

stop_trayer() {
  end_process "$TRAYER_PID"
  TRAYER_PID=
}

# The program's icon: a window of the program's own X connection inside trayer's panel; sets
# ICON, ICON_AREA and its middle TRAY_X, TRAY_Y. Xvfb gives each connection its own ids above
# bit 21.
find_tray_icon() {
  ICON=
  find_tray_panel || return 1
  local id
  for id in $(xwininfo -tree -id "$PANEL" 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    if (((id >> 21) == (CLOCK >> 21))) && win_info "$id" && [ "$WIN_MAP" = IsViewable ]; then
      ICON=$id
      ICON_AREA=${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}
      TRAY_X=$((WIN_X + WIN_W / 2)) TRAY_Y=$((WIN_Y + WIN_H / 2))
      return 0
    fi
  done
  return 1
}

# The program's icon in whichever host embeds it: a viewable window of the program's own X
# connection that carries the embedding protocol's property; sets ICON.
find_embedded_icon() {
  ICON=
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    (((id >> 21) == (CLOCK >> 21))) || continue
    win_info "$id" && [ "$WIN_MAP" = IsViewable ] || continue
    if xprop -id "$id" _XEMBED_INFO 2>/dev/null | grep -q '='; then
      ICON=$id
      return 0
    fi
  done
  return 1
}

# start_fake_tray_host ARGS...: the tests' own tray host (tests/e2e/helpers/fake_tray_host.cpp)
# with ARGS; waits until it has docked the icon, whose window is then ICON. Its output is in
# FAKE_HOST_LOG.
start_fake_tray_host() {
  FAKE_HOST_LOG=$E2E_TMP/fake-host.$((++FAKE_HOSTS)).log
  "$E2E_HELPERS/fake_tray_host" "$@" >"$FAKE_HOST_LOG" 2>&1 &
  FAKE_HOST_PID=$!
  started "$FAKE_HOST_PID"
  wait_for 10 grep -q '^docked' "$FAKE_HOST_LOG" ||
    fail "the fake tray host ($*) docks the icon" "$(cat "$FAKE_HOST_LOG")"
  ICON=$(awk '/^docked/ {print $2}' "$FAKE_HOST_LOG")
}
FAKE_HOSTS=0

stop_fake_tray_host() {
  end_process "$FAKE_HOST_PID"
  FAKE_HOST_PID=
}

# trayer's visible panel, or icewm's notification area (empty, it may be unmapped); sets
# PANEL.
find_tray_panel() {
  if [ "$(basename "${E2E_WM:-}")" = icewm ]; then
    PANEL=$(xdotool search --name '^SystemTray$' 2>/dev/null | head -n 1)
  else
    PANEL=$(xdotool search --onlyvisible --class '^trayer$' 2>/dev/null | head -n 1)
  fi
  [ -n "$PANEL" ]
}

# --- a window manager and a taskbar ----------------------------------------------------------

# Starts a window manager, openbox unless E2E_WM names another (xfwm4, icewm), with its
# default configuration (Alt+F4 closes); waits until it answers.
start_window_manager() {
  local wm=${E2E_WM:-openbox}
  case $wm in
    # Without the accessibility bridge: the bus it starts would outlive the session's.
    xfwm4) NO_AT_BRIDGE=1 dbus-run-session xfwm4 --compositor=off >>"$E2E_TMP/wm.log" 2>&1 & ;;
    *) "$wm" >>"$E2E_TMP/wm.log" 2>&1 & ;;
  esac
  started $!
  wait_for 10 window_manager_runs || fail "$wm starts" "$(cat "$E2E_TMP/wm.log")"
}

window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts tint2 as a taskbar alone, along the bottom edge, its first task button at its left
# end (x 0 to 150); TASKBAR_X, TASKBAR_Y are a point of that button. icewm brings a taskbar
# of its own along the same edge, which is used instead.
start_tint2() {
  if [ "$(basename "${E2E_WM:-}")" = icewm ]; then
    # Looked for at each try: the pane may not be there yet at the first.
    icewm_task_pane() { win_info "$(xdotool search --name '^TaskPane$' 2>/dev/null | head -n 1)"; }
    wait_for 10 icewm_task_pane || fail "icewm shows its taskbar" "$(window_tree)"
    TASKBAR_X=$((WIN_X + 30)) TASKBAR_Y=$((WIN_Y + WIN_H / 2))
    return
  fi
  local rc=$E2E_TMP/tint2rc
  cat >"$rc" <<'RC'
panel_items = T
panel_position = bottom left horizontal
panel_size = 100% 30
panel_margin = 0 0
panel_padding = 0 0 0
taskbar_padding = 0 0 0
task_maximum_size = 150 30
task_padding = 2 2 4
task_icon = 1
task_text = 1
mouse_left = toggle_iconify
RC
  tint2 -c "$rc" >>"$E2E_TMP/tint2.log" 2>&1 &
  started $!
  wait_for 10 find_visible '^tint2$' || fail "tint2 shows its taskbar" "$(cat "$E2E_TMP/tint2.log")"
  TASKBAR_X=60 TASKBAR_Y=$((SCREEN_H - 15))
}

# The application window: the 1x1 window titled "Quorvel" that carries the taskbar entry;
# sets APP_WINDOW.
find_application_window() {
  local id
  APP_WINDOW=
  for id in $(xdotool search --name '^Quorvel$' 2>/dev/null); do
    win_info "$id" || continue
    if [ "$WIN_W" = 1 ] && [ "$WIN_H" = 1 ]; then
      APP_WINDOW=$id
      return 0
    fi
  done
  return 1
}

# The frame a window manager drew round a window, as "left right top bottom".
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ','
}

# Whether the window is kept above (the window manager's word for it).
kept_above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }

# menu_mark ITEM: "checked" or "unchecked", read from the open menu's pixels (MENU_X, MENU_Y
# from open_menu): the check mark stands in the row's left column, black on the menu grey.
menu_mark() {
  local offset=${MENU_ITEM_OFFSET[$1]:?unknown menu item $1}
  screenshot menu-mark
  local n
  n=$(colour_count "$SHOT" "10x10+$((MENU_X + 7))+$((MENU_Y + 3 + offset + 4))" 000000)
  if [ "$n" -ge 8 ]; then echo checked; else echo unchecked; fi
}

# The desktop panels and the session bus they need.
# shellcheck source=panels.sh
source "$(dirname "${BASH_SOURCE[0]}")/panels.sh"
