#!/usr/bin/env bash
# A lost X server: the program says so and ends with code 1, leaving its settings whole.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
start_clock
wait_for 5 test -s "$HIVE" || fail "the first run writes its settings"
settings_before=$(cat "$HIVE")

{ kill -9 "$XVFB_PID" && wait "$XVFB_PID"; } 2>/dev/null
if ! wait_exit 10; then
  miss "the program ends once the display is gone" "still running after 10 s"
else
  expect "the program ends with exit code 1" 1 "$EXIT_CODE"
fi
if grep -q "lost the connection to the X display" "$E2E_TMP/quorvel.log"; then
  pass "it says that the display was lost"
else
  miss "it says that the display was lost" "$(tail -n 3 "$E2E_TMP/quorvel.log")"
fi
expect "the settings file is left as it was" "$settings_before" "$(cat "$HIVE")"
