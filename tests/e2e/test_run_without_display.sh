#!/usr/bin/env bash
# `make run` without a display, ended with Ctrl-C: the terminal's interrupt goes to the
# foreground process group, which the clock is in and its virtual X server is not, so the
# clock ends quietly on a live display and the server goes after it.
source "$(dirname "$0")/lib.sh" "$@"

SOURCE=$(realpath "$(dirname "$0")/../..")
# The screenshot lands beside the program: here, beside a link to it.
ln -s "$QUORVEL" "$E2E_TMP/quorvel"
log=$E2E_TMP/run.log

# A process group of its own, as a terminal gives the command it runs.
env -u DISPLAY FAKETIME="$DEFAULT_MOMENT" setsid bash "$SOURCE/tools/run.sh" "$E2E_TMP/quorvel" \
  >"$log" 2>&1 &
run=$!
started "$run"
said_ready() { grep -q 'Press Ctrl-C to stop' "$log"; }
wait_for 15 said_ready || fail "run.sh starts the clock on a virtual X server" "$(cat "$log")"
display=$(sed -n 's/.*virtual X server \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
[ -n "$display" ] || fail "run.sh names its display" "$(cat "$log")"
if [ -s "$E2E_TMP/quorvel.png" ]; then pass "run.sh writes a screenshot"; else miss "run.sh writes a screenshot"; fi

kill -INT -- "-$run"
wait_for 10 process_gone "$run" || fail "Ctrl-C ends run.sh" "$(cat "$log")"
expect "the clock ends quietly" "" "$(grep -v -e '^No display:' -e '^Press Ctrl-C' "$log")"
server_gone() { ! DISPLAY=$display xwininfo -root >/dev/null 2>&1; }
if wait_for 5 server_gone; then pass "the virtual X server is gone"; else miss "the virtual X server is gone"; fi
