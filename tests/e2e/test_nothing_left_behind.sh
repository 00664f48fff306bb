#!/usr/bin/env bash
# What the set-up leaves behind: `make uninstall` removes the folders `make install` made and
# no other, an install that cannot succeed stops before it writes anything, and the tests
# themselves leave nothing in the home, the temporary folder or /dev/shm.
source "$(dirname "$0")/lib.sh" "$@"

BUILD=$(realpath "${2:?usage: $0 path/to/quorvel path/to/build}")
SOURCE=$(realpath "$(dirname "$0")/../..")
STAGE=$E2E_TMP/stage

# The make of this test is no part of one that may be running the tests.
unset MAKEFLAGS MFLAGS MAKELEVEL
# make_here LOG ARG...: make in the source folder as a user types it there; a list of its own,
# so that the user's record of a real install stays as it is.
make_here() {
  local log=$1
  shift
  (cd "$SOURCE" && make BUILD_DIR="$BUILD" INSTALLED="$E2E_TMP/installed.txt" "$@") \
    >"$E2E_TMP/$log" 2>&1
}
listing() { (cd "$1" && find . | LC_ALL=C sort); }

# --- make install and make uninstall in a /usr/local as Debian makes it ---------------------

# Debian's /usr/local has bin and share/man; another program's menu entry is there too.
mkdir -p "$STAGE/usr/local/bin" "$STAGE/usr/local/share/man" "$STAGE/usr/local/share/applications"
touch "$STAGE/usr/local/share/applications/other.desktop"
before=$(listing "$STAGE")
make_here install.log install PREFIX=/usr/local DESTDIR="$STAGE" ||
  fail "make install runs" "$(tail -n 5 "$E2E_TMP/install.log")"
expect "make install says nothing of entering and leaving folders" 0 \
  "$(grep -c -E "(Entering|Leaving) directory" "$E2E_TMP/install.log")"
[ -f "$STAGE/usr/local/bin/quorvel" ] || fail "make install writes the program"
# Another program puts its icon into a folder the install made: that folder stays.
other_icon=usr/local/share/icons/hicolor/48x48/apps/other.png
touch "$STAGE/$other_icon"
make_here uninstall.log uninstall || fail "make uninstall runs" "$(tail -n 5 "$E2E_TMP/uninstall.log")"
kept=$(for p in share/icons share/icons/hicolor share/icons/hicolor/48x48 \
  share/icons/hicolor/48x48/apps; do echo "./usr/local/$p"; done; echo "./$other_icon")
expect "make uninstall leaves the folders as they were, but for those holding another's file" \
  "$(LC_ALL=C sort <<<"$before"$'\n'"$kept")" "$(listing "$STAGE")"
expect "make uninstall removes its lists" "" \
  "$(ls "$E2E_TMP"/installed*.txt 2>/dev/null)"

# --- installs that cannot succeed stop before they write anything ---------------------------

# CMake would make the folder below the home that the ~ stands for, then fail.
home=$E2E_TMP/home
mkdir -p "$home"
# shellcheck disable=SC2088 # the ~ that a shell other than bash leaves as it is
if HOME=$home make_here tilde.log install PREFIX='~/.local'; then
  miss "make install refuses PREFIX=~/.local"
else
  # shellcheck disable=SC2016 # the message names $HOME, unexpanded
  expect "make install refuses PREFIX=~/.local and says why" 1 \
    "$(grep -c 'PREFIX=~/.local is not an absolute path.*PREFIX=\$HOME/.local' "$E2E_TMP/tilde.log")"
fi
expect "the refused install makes no folder" "" \
  "$(ls -d "$SOURCE/~" "$BUILD/~" 2>/dev/null; cd "$home" && find . -mindepth 1)"

if [ "$(id -u)" -eq 0 ]; then
  echo "skip - an install where one cannot write (root can write anywhere)"
else
  locked=$E2E_TMP/locked
  mkdir -p "$locked"
  chmod 555 "$locked"
  if make_here locked.log install PREFIX="$locked"; then
    miss "make install into a folder one cannot write fails"
  else
    expect "make install into a folder one cannot write says what to do instead" 1 \
      "$(grep -c "You cannot write to $locked: install for you alone with PREFIX=\$HOME/.local" \
        "$E2E_TMP/locked.log")"
  fi
  expect "the install that one cannot write writes nothing" "." "$(listing "$locked")"
  chmod 755 "$locked"
fi

# --- the tests leave nothing behind -------------------------------------------------------------

tmp=$E2E_TMP/tmp
mkdir -p "$tmp"

# The fuzz targets' checks keep their files in a folder of their own, named for the process.
HOME=$home TMPDIR=$tmp QUORVEL_FUZZ_INPUTS=$SOURCE/tests/fuzz \
  "$BUILD/tests/quorvel_tests" --gtest_filter='*FuzzInputs*' >"$E2E_TMP/fuzz.log" 2>&1 &
fuzz=$!
wait "$fuzz" || miss "the fuzz inputs' checks pass" "$(tail -n 5 "$E2E_TMP/fuzz.log")"
expect "the fuzz inputs' checks leave no folder in /dev/shm" "" \
  "$(ls -d /dev/shm/quorvel-fuzz-"$fuzz"-* /tmp/quorvel-fuzz-"$fuzz"-* 2>/dev/null)"

# An end-to-end test with a window manager, in a home of its own that it does not know of.
cat >"$E2E_TMP/with_a_window_manager.sh" <<SCRIPT
source "$SOURCE/tests/e2e/lib.sh" "\$@"
start_xvfb
start_window_manager
start_clock
SCRIPT
# in_own_home LOG SCRIPT ARG...: runs the test script in that home and temporary folder.
in_own_home() {
  local log=$1
  shift
  env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" TMPDIR="$tmp" \
    bash "$@" >"$E2E_TMP/$log" 2>&1
}
# expect_left_nothing WHAT: a test run with WHAT left nothing in the home or the temporary
# folder, and no process running (the ones it left are ended, so the next run starts clean).
expect_left_nothing() {
  expect "an end-to-end test with $1 leaves nothing in the home or the temporary folder" "" \
    "$(cd "$E2E_TMP" && find home tmp -mindepth 1)"
  local left pid
  left=$(grep -lsz -F -x "TMPDIR=$tmp" /proc/[0-9]*/environ | cut -d/ -f3)
  expect "an end-to-end test with $1 leaves no process running" "" \
    "$(for pid in $left; do ps -o args= -p "$pid"; done)"
  for pid in $left; do end_process "$pid"; done
}
# What a window manager starts on its own (xfwm4's accessibility bus and settings daemon) goes
# with the test too: every process the test left has its temporary folder in its environment.
for wm in openbox xfwm4; do
  E2E_WM=$wm in_own_home "with_$wm.log" "$E2E_TMP/with_a_window_manager.sh" "$QUORVEL" ||
    miss "an end-to-end test with $wm runs" "$(cat "$E2E_TMP/with_$wm.log")"
  expect_left_nothing "$wm"
done
# The desktop panels the tray is tested in, on a session bus of the test's own, and what they
# start through it (xfconfd, the status tray's own process) go with the test too.
cat >"$E2E_TMP/with_a_panel.sh" <<SCRIPT
source "$SOURCE/tests/e2e/lib.sh" "\$@"
start_xvfb
start_session_bus
start_\${E2E_TRAY//-/_}
start_clock
SCRIPT
for panel in xfce4-panel lxqt-panel; do
  E2E_TRAY=$panel in_own_home "with_$panel.log" "$E2E_TMP/with_a_panel.sh" "$QUORVEL" ||
    miss "an end-to-end test with $panel runs" "$(cat "$E2E_TMP/with_$panel.log")"
  expect_left_nothing "$panel"
done
# The package's test, with cpack and lintian.
in_own_home package.log "$SOURCE/tests/e2e/test_package.sh" "$QUORVEL" "$BUILD" ||
  miss "the package's test runs" "$(cat "$E2E_TMP/package.log")"
expect "the package's test leaves nothing in the home or the temporary folder" "" \
  "$(cd "$E2E_TMP" && find home tmp -mindepth 1)"
