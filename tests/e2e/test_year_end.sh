#!/usr/bin/env bash
# The end of the countdown: in 2001 the About window comes up by itself, and a click on it
# ends the program.
source "$(dirname "$0")/lib.sh" "$@"

# click_about_ends DESC: a click inside the About window ends the program with code 0.
click_about_ends() {
  click $((SCREEN_W / 2)) $((SCREEN_H / 2 + 40))
  expect_clean_exit "$1" 5
}

start_xvfb

# Started when the countdown is already over.
start_quorvel '2001-03-04 12:00:00'
if wait_for 10 find_visible '^About Quorvel$'; then
  pass "started in 2001, the About window is up at start-up"
  click_about_ends "a click on it ends the program with exit code 0"
else
  miss "started in 2001, the About window is up at start-up" "$(window_tree)"
fi
stop_quorvel

# Running across midnight into 2001. The clock starts four seconds before it; only while
# those seconds have surely not passed can the About window's absence be told.
launched=$(now_ms)
start_clock '2000-12-31 23:59:56'
if [ $(($(now_ms) - launched)) -lt 3000 ]; then
  expect "before midnight no About window is up" 0 "$(window_count '^About Quorvel$')"
else
  echo "# (skipped the check before midnight: start-up took more than 3 s)"
fi
if wait_for 9 find_visible '^About Quorvel$'; then
  pass "once midnight passes the About window comes up"
  click_about_ends "a click on it ends the program with exit code 0"
else
  miss "once midnight passes the About window comes up" "$(window_tree)"
fi
