#!/usr/bin/env bash
# Tray hosts and other clients that misbehave: a slot far larger than any tray's, synthetic
# ConfigureNotify events of absurd sizes, a storm of real resizes, a host window that goes
# right after docking. The program neither crashes nor spins nor grows, keeps answering, and
# does not fill its output with complaints.
source "$(dirname "$0")/lib.sh" "$@"

RESOURCES=$(dirname "$0")/../../resources
CHECK=$E2E_HELPERS/tray_frames_check
[ -x "$E2E_HELPERS/fake_tray_host" ] || fail "the fake tray host is built"

# The program's CPU time in clock ticks (a hundredth of a second), and its resident memory.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$QUORVEL_PID/stat"; }
resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$QUORVEL_PID/status"; }

# expect_alive DESC: the program still runs.
expect_alive() {
  if [ -n "$QUORVEL_PID" ] && ! process_gone "$QUORVEL_PID"; then
    pass "$1"
  else
    fail "$1" "it ended; last output: $(tail -n 3 "$E2E_TMP/quorvel.log")"
  fi
}

# expect_menu_opens DESC: a right click on the clock opens the menu within a second, and
# Escape closes it.
expect_menu_opens() {
  win_info "$CLOCK" || fail "the clock window is there"
  xdotool mousemove $((WIN_X + 60)) $((WIN_Y + 20)) click 3
  if wait_for 1 find_menu; then
    pass "$1"
    xdotool key Escape
    wait_for 3 menu_closed || fail "Escape closes the menu"
  else
    miss "$1" "no menu within a second"
    xdotool key Escape
  fi
}

# expect_frames DESC: the docked icon's three pictures each show right.
expect_frames() {
  local seen
  if seen=$("$CHECK" "$ICON" 5 "$RESOURCES"/pendulum_{left,straight,right}.ico); then
    pass "$1"
  else
    miss "$1" "wrong pixels: $seen"
  fi
}

host_done() { grep -q '^done' "$FAKE_HOST_LOG"; }

start_xvfb
start_clock '1999-06-01 12:00:00'
start_fake_tray_host --slot 32x32
wait_for 3 true
base_kb=$(resident_kb)
stop_fake_tray_host

# A slot of 4000 pixels a side: the picture is drawn at a bounded size, once.
start_fake_tray_host --slot 4000x4000
sleep 1
ticks=$(cpu_ticks)
sleep 3
expect_alive "in a 4000 pixel slot the program runs on"
used=$(($(cpu_ticks) - ticks))
if [ "$used" -le 15 ]; then
  pass "in a 4000 pixel slot three ticks take little time ($((used * 10)) ms)"
else
  miss "in a 4000 pixel slot three ticks take little time" "${used}0 ms of CPU in 3 s"
fi
grown=$(($(resident_kb) - base_kb))
if [ "$grown" -le 8192 ]; then
  pass "a 4000 pixel slot costs little memory (${grown} KiB more)"
else
  miss "a 4000 pixel slot costs little memory" "${grown} KiB more than in a 32 pixel slot"
fi
expect_menu_opens "the menu opens while the icon sits in a 4000 pixel slot"
stop_fake_tray_host

# Synthetic ConfigureNotify events another client sends say nothing of the real size.
start_fake_tray_host --slot 32x32 --configure 2000 65535x65535
wait_for 10 host_done || fail "the host sends its events" "$(cat "$FAKE_HOST_LOG")"
expect_alive "2000 synthetic ConfigureNotify events of 65535x65535 leave the program running"
expect_frames "after the synthetic events the pictures still fit the real 32 pixel slot"
expect_menu_opens "the menu opens right after the synthetic events"
stop_fake_tray_host

# A storm of real resizes: only the latest size is drawn for.
start_fake_tray_host --slot 200x200 --resize 1000
wait_for 20 host_done || fail "the host resizes its slot" "$(cat "$FAKE_HOST_LOG")"
expect_alive "a storm of 1000 resizes leaves the program running"
expect_menu_opens "the menu opens right after a storm of resizes"
expect_frames "after the storm the pictures fit the slot"
stop_fake_tray_host

# A host window destroyed right after docking takes the icon's window with it.
errors_before=$(grep -c 'X error' "$E2E_TMP/quorvel.log")
start_fake_tray_host --vanish
wait_for 5 host_done || fail "the host destroys its window" "$(cat "$FAKE_HOST_LOG")"
sleep 3
expect_alive "a host window that vanishes after docking leaves the program running"
errors=$(($(grep -c 'X error' "$E2E_TMP/quorvel.log") - errors_before))
# What was drawn into the icon's window while the news was on its way fails; that is normal.
if [ "$errors" -eq 0 ]; then
  pass "a vanished host window brings no X error message"
else
  miss "a vanished host window brings no X error message" \
    "$errors X errors: $(grep 'X error' "$E2E_TMP/quorvel.log" | sort | uniq -c | head -n 3)"
fi
stop_fake_tray_host
start_fake_tray_host --slot 32x32
expect_frames "after a vanished host, the next host shows the pictures"
