#!/usr/bin/env bash
# Starts the clock. On a desktop it opens on $DISPLAY; with no display it runs on a virtual
# X server of its own, writes a screenshot next to the binary and runs until interrupted.
# FAKETIME='1999-12-31 23:59:30' starts the clock at that moment (libfaketime).
set -u
binary=${1:?usage: run.sh path/to/quorvel}
moment=${FAKETIME:-}
unset FAKETIME
source "$(dirname "$0")/faked_clock.sh"

launch() {
  if [ -n "$moment" ]; then exec_with_faked_clock "$moment" "$binary"; else exec "$binary"; fi
}

if [ -n "${DISPLAY:-}" ]; then
  launch
  exit 1
fi

# The server picks a free display number itself and writes it to the pipe. It runs in a
# session of its own, so that the Ctrl-C of the terminal reaches the clock and not the server
# it draws on: the clock ends first, quietly, and the server after it.
numfile=$(mktemp)
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$numfile" \
  >/dev/null 2>&1 &
xvfb=$!
app=
end_all() {
  if [ -n "$app" ]; then
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    remove_faked_clock_leftovers "$app"
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -f "$numfile"
}
trap end_all EXIT
trap 'exit 130' INT TERM
for _ in $(seq 100); do
  grep -q '^[0-9][0-9]*$' "$numfile" && break
  kill -0 $xvfb 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^[0-9][0-9]*$' "$numfile"; then
  echo "run.sh: the virtual X server (Xvfb) did not start." >&2
  exit 1
fi
display=:$(head -n 1 "$numfile")
DISPLAY=$display launch &
app=$!
sleep 2
shot=$(dirname "$binary")/quorvel.png
if DISPLAY=$display import -window root "$shot" 2>/dev/null; then
  echo "No display: the clock runs on the virtual X server $display; screenshot in $shot."
else
  echo "No display: the clock runs on the virtual X server $display."
fi
echo "Press Ctrl-C to stop."
wait $app
