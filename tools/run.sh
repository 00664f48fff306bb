#!/usr/bin/env bash
# Starts the clock. On a desktop it opens on $DISPLAY; with no display it runs on a virtual
# X server, writes a screenshot to build/quorvel.png and runs until interrupted.
# FAKETIME='1999-12-31 23:59:30' starts the clock at that moment (libfaketime).
set -u
binary=${1:?usage: run.sh path/to/quorvel}
launch=("$binary")
if [ -n "${FAKETIME:-}" ]; then
  launch=(faketime -f "@${FAKETIME}" "$binary")
fi
unset FAKETIME  # the wrapper passes it on in its own form

if [ -n "${DISPLAY:-}" ]; then
  exec "${launch[@]}"
fi

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null; wait 2>/dev/null' EXIT INT TERM
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display "${launch[@]}" &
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
