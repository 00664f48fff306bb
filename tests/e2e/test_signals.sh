#!/usr/bin/env bash
# The signals of a logout and of Ctrl-C end the real program quietly with exit code 0,
# saving nothing, and leave nothing of the faked clock behind.
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
for sig in TERM INT HUP; do
  start_clock
  wait_for 3 test -s "$HIVE" || fail "the first run writes its settings"
  first=$(cat "$HIVE")
  drag 60 20 100 100
  wait_for 3 has_geometry "$CLOCK" "196x38+100+100" || fail "the clock can be dragged"
  : >"$E2E_TMP/quorvel.log"
  pid=$QUORVEL_PID
  kill -"$sig" "$pid"
  expect_clean_exit "SIG$sig ends the program with exit code 0" 5
  expect "SIG$sig: nothing is said" "" "$(cat "$E2E_TMP/quorvel.log")"
  expect "SIG$sig: nothing is saved" "$first" "$(cat "$HIVE")"
  expect "SIG$sig: the faked clock leaves nothing in /dev/shm" "" \
    "$(ls /dev/shm 2>/dev/null | grep -E "faketime_(shm|sem)_$pid\$")"
  rm -f "$HIVE"
done
