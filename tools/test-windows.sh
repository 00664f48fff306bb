#!/usr/bin/env bash
# Runs the Windows suite (make windows-tests) under Wine, in a Wine prefix of its own made
# fresh in the build folder and removed afterwards, on a virtual X server of its own for the
# windows Wine makes real, with nothing of Wine or the server left running.
#   tools/test-windows.sh [BUILD_DIR]        (default: build-win32)
# Fails on any failing case; prints gtest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-win32}")
suite=$build/tests/quorvel_tests.exe
[ -f "$suite" ] || { echo "test-windows.sh: no $suite (make windows-tests)" >&2; exit 1; }

export WINEPREFIX=$build/wine-prefix
export WINEARCH=win32 WINEDEBUG=-all
# No offers to install Mono or Gecko, which would wait for an answer; no menu entries for the
# prefix's programs in the user's home. The display is the private one below.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
log=$build/windows-tests.log
# Wine's server keeps its socket in a folder it makes in $TMPDIR: in one of ours, which goes
# too (short, as a socket's path must be); what else would reach the home goes there as well.
wine_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine.XXXXXX")
export TMPDIR=$wine_tmp XDG_CONFIG_HOME=$wine_tmp/config XDG_DATA_HOME=$wine_tmp/data \
       XDG_CACHE_HOME=$wine_tmp/cache

xvfb_pid=""
finish() {
  # The server of this prefix ends its programs with it, then the X server they drew on
  # goes; then the prefix (half a gigabyte, which a copy of the tree need not carry).
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$WINEPREFIX" "$wine_tmp"
}
trap finish EXIT

started=$(date +%s)
# The X server starts beside the Wine server; -displayfd picks a free display, so that
# runs beside it (other builds, other users) never clash. No reset when a client goes, as a
# client that comes while it resets is turned away.
display_file=$wine_tmp/display
: >"$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_file" \
  >"$wine_tmp/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"  # the server works in it, so it must exist first
# Both detached from this script's output, so that nothing that waits for it to close (make,
# ctest, a pipe) waits for a server that outlives them.
wineserver -p >/dev/null 2>&1 </dev/null || {
  echo "test-windows.sh: the Wine server would not start (wineserver -p)" >&2
  exit 1
}
for _ in $(seq 100); do
  grep -q '^[0-9][0-9]*$' "$display_file" && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$display_file" || {
  echo "test-windows.sh: the X server did not start (Xvfb):" >&2
  cat "$wine_tmp/xvfb.log" >&2
  exit 1
}
# On the display too: the desktop process it starts stays, and windows of later programs are
# made on its display.
export DISPLAY=":$(head -n 1 "$display_file")"
timeout 180 wineboot -i >/dev/null 2>&1 </dev/null || {
  echo "test-windows.sh: the Wine prefix could not be made (wineboot -i)" >&2
  exit 1
}
# Without a window manager, Wine waits 2 s at every window's destruction for one to answer,
# unless it leaves the windows unmanaged.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null || {
  echo "test-windows.sh: the Wine prefix could not be set up (wine reg add)" >&2
  exit 1
}
booted=$(date +%s)
status=0
(cd "$build/tests" && timeout 600 wine ./quorvel_tests.exe --gtest_color=no) \
  >"$log" 2>&1 </dev/null || status=$?
ended=$(date +%s)

if [ "$status" -ne 0 ]; then
  # The failures with their messages, and the summary.
  grep -v -E '^\[ +(OK|RUN) +\]|^\[----------\]|^$' "$log" || true
else
  sed -n '/^\[==========\] [0-9]* tests\? from .* ran\./,$p' "$log"
fi
echo "Windows suite under Wine: prefix $((booted - started)) s, suite $((ended - booted)) s" \
     "(whole output in $log)"
if [ "$status" -ne 0 ]; then
  echo "test-windows.sh: the Windows suite failed (exit code $status)" >&2
  exit 1
fi
grep -q '^\[  PASSED  \]' "$log" || { echo "test-windows.sh: no summary in $log" >&2; exit 1; }
