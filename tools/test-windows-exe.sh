#!/usr/bin/env bash
# Runs the Windows program (make windows) under Wine on a virtual X server, in a Wine prefix
# of its own made fresh, with trayer as the tray host: the face shows, a first run leaves the
# seven values in the registry, the tray icon docks, a right press on the face opens the
# native menu, and Exit chosen there saves a position the clock was dragged to.
#
# The program runs on a faked clock, from 1999-12-31 23:59:30, and its face counts from
# there: the i386 libfaketime preloaded into the program's Wine process alone (the server and
# the prefix's programs keep the real clock), behind tools/faked_clock_time64.c, as Debian's
# 32-bit Wine reads the clock through the 64-bit time calls that libfaketime leaves alone.
#   tools/test-windows-exe.sh [BUILD_DIR]        (default: build-win32)
set -u
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-win32}")
# The helpers below run the script again under a watchdog, with the program as its argument.
[ -f "$build" ] && build=$(dirname "$build")
exe=$build/quorvel.exe
[ -f "$exe" ] || { echo "test-windows-exe.sh: no $exe (make windows)" >&2; exit 1; }
# The shared helpers of the end-to-end tests: the X server, waiting, screenshots, the tray
# host, clean-up of all that was started.
source tests/e2e/lib.sh "$exe"

export WINEPREFIX=$E2E_TMP/wine-prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's server keeps its socket below $TMPDIR: the test's folder, which goes at the end.
export TMPDIR=$E2E_TMP
KEY='HKCU\Software\Brevantis\Quorvel'

wine_cleanup() {
  # The server of this prefix ends every program of it.
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  remove_faked_clock_leftovers "${FAKED_PIDS[@]}"
  e2e_cleanup
}
FAKED_PIDS=()
trap wine_cleanup EXIT

source tools/faked_clock.sh
FAKED_LIB=/usr/lib/i386-linux-gnu/faketime/libfaketime.so.1
[ -r "$FAKED_LIB" ] || fail "the i386 libfaketime is installed" "no $FAKED_LIB"
TIME64_LIB=$E2E_TMP/faked_clock_time64.so
gcc -m32 -O2 -shared -fPIC -o "$TIME64_LIB" tools/faked_clock_time64.c 2>"$E2E_TMP/gcc.log" ||
  fail "the 32-bit time library builds" "$(cat "$E2E_TMP/gcc.log")"
FAKED_MOMENT='1999-12-31 23:59:30'

start_xvfb
started=$(date +%s)
mkdir -p "$WINEPREFIX"
# Detached from this script's output, so that nothing waiting for it to close waits for a
# server that outlives it.
wineserver -p >/dev/null 2>&1 </dev/null || fail "the Wine server starts"
timeout 120 wineboot -i >/dev/null 2>&1 </dev/null || fail "the Wine prefix is made"
# Without a window manager, Wine's managed windows wait 2 s at every destruction.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 ||
  fail "Wine is told to manage its windows itself"
booted=$(date +%s)
start_trayer
# Wine docks the shell's icons into the host.
tray_docked() {
  find_tray_panel || return 1
  local id
  for id in $(xwininfo -tree -id "$PANEL" 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    # trayer's own child is a pixel; an icon has a slot's size
    win_info "$id" && [ "$WIN_MAP" = IsViewable ] && [ "$WIN_W" -ge 16 ] && return 0
  done
  return 1
}
tray_docked && fail "trayer holds no icon before the program runs"

# start_exe: the program; waits for the clock window (CLOCK).
start_exe() {
  echo "# starting quorvel.exe at $FAKED_MOMENT"
  # Only the monotonic clock Wine's timers run on stays real, and file times.
  LD_PRELOAD="$TIME64_LIB $FAKED_LIB" FAKETIME="@$FAKED_MOMENT" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    NO_FAKE_STAT=1 wine "$exe" >>"$E2E_TMP/quorvel.log" 2>&1 </dev/null &
  QUORVEL_PID=$!
  FAKED_PIDS+=("$QUORVEL_PID")
  started "$QUORVEL_PID"
  wait_for 20 find_clock || fail "the clock window appears" "$(window_tree)"
  CLOCK=$FOUND
  win_info "$CLOCK"
}


# The label boxes on the face.
DAYS_BOX=66x32+30+3 HMS_BOX=96x32+96+3
on_screen() {
  local size=${1%%+*} at=${1#*+}
  echo "$size+$((WIN_X + ${at%+*}))+$((WIN_Y + ${at#*+}))"
}
face_painted() {
  screenshot face
  [ "$(colour_count "$SHOT" "$(on_screen "$DAYS_BOX")" FFFF00)" -ge 30 ] &&
    [ "$(colour_count "$SHOT" "$(on_screen "$HMS_BOX")" FFFF00)" -ge 30 ]
}
# --- a first run: the face, its counting, the registry, the tray, the menu, Exit -----------

# The program's values as lines "NAME TYPE DATA" (a name may hold a blank), none when the key
# is not there.
reg_values() {
  wine reg query "$KEY" 2>/dev/null | tr -d '\r' | grep -E '^    .*    REG_' |
    sed 's/^    //; s/    /|/g'
}
[ -z "$(reg_values)" ] || fail "a fresh prefix holds no settings of the program"

start_exe
expect "the clock window is 196x38 at 0,0" "196x38+0+0" "$(geometry "$CLOCK")"
if wait_for 5 face_painted; then
  pass "the face shows yellow digits on the dark panel"
else
  miss "the face shows yellow digits" "$(area_colours "$SHOT" "$(on_screen "$HMS_BOX")")"
fi

# The face counts from the faked moment, towards the last second of 2000: its seconds change
# while its days (365) stay. A face on the machine's clock (2026, the count over) holds still.
box_pixels() { convert-im6.q16 "$1" -crop "$(on_screen "$2")" +repage -depth 8 rgb:- | md5sum; }
first_face=$SHOT
sleep 2
screenshot face-later
if [ "$(box_pixels "$first_face" "$HMS_BOX")" != "$(box_pixels "$SHOT" "$HMS_BOX")" ]; then
  pass "the face's hours, minutes and seconds count on the faked clock"
else
  miss "the face's hours, minutes and seconds count on the faked clock" "the same two seconds apart"
fi
expect "the face's days stay in the last minute of 1999" "$(box_pixels "$first_face" "$DAYS_BOX")" \
  "$(box_pixels "$SHOT" "$DAYS_BOX")"

# The seven values, with the names and types the Linux hive has.
values_there() { [ "$(reg_values | wc -l)" -ge 7 ]; }
wait_for 5 values_there
for value in "Top|REG_DWORD|" "Left|REG_DWORD|" "Hidden|REG_DWORD|0x0" "OnTop|REG_DWORD|" \
  "YearEnd|REG_DWORD|0x7d1" "LED Color|REG_DWORD|0xffff" "Background Color|REG_DWORD|"; do
  if reg_values | grep -q -F -- "$value"; then
    pass "a first run leaves $value in the registry"
  else
    miss "a first run leaves $value in the registry" "$(reg_values | tr '\n' ';')"
  fi
done

if wait_for 10 tray_docked; then
  pass "the tray icon docks in trayer"
else
  miss "the tray icon docks in trayer" "$(xwininfo -tree -id "$PANEL" 2>&1 | grep 0x)"
fi

# A drag on the face: the window follows the pointer.
drag 60 20 150 90
win_info "$CLOCK"
if wait_for 3 has_geometry "$CLOCK" "196x38+150+90"; then
  pass "a drag by +150,+90 moves the window to 150,90"
else
  miss "a drag by +150,+90 moves the window to 150,90" "$(geometry "$CLOCK")"
fi

# The menu: Windows' own, at the right press; its last item is Exit.
xdotool mousemove $((150 + 60)) $((90 + 20)) click 3
if wait_for 5 find_menu; then
  pass "a right press on the face opens the menu"
  expect "the menu opens at the press" "210,110" "$WIN_X,$WIN_Y"
else
  miss "a right press on the face opens the menu" "$(window_tree)"
fi
xdotool key Up Return
if wait_for 10 process_gone "$QUORVEL_PID"; then
  wait "$QUORVEL_PID"
  expect "Exit from the menu ends the program with exit code 0" 0 "$?"
else
  miss "Exit from the menu ends the program" "it still runs"
fi
QUORVEL_PID=
expect "Exit saved Left where the drag left the clock" 0x96 \
  "$(reg_values | awk -F'|' '$1 == "Left" {print $3}')"
expect "Exit saved Top" 0x5a "$(reg_values | awk -F'|' '$1 == "Top" {print $3}')"

ended=$(date +%s)
echo "# quorvel.exe under Wine: prefix $((booted - started)) s, runs $((ended - booted)) s"
