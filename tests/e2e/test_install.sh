#!/usr/bin/env bash
# `make install` staged in a folder of the test's own (DESTDIR): the files it puts on the
# machine and what the desktop's validators say of them, the installed program showing the
# clock, and `make uninstall` taking away exactly those files.
source "$(dirname "$0")/lib.sh" "$@"

BUILD=$(realpath "${2:?usage: $0 path/to/quorvel path/to/build}")
SOURCE=$(realpath "$(dirname "$0")/../..")
STAGE=$E2E_TMP/stage
PREFIX=/usr
SIZES="16 22 24 32 48 64 128 256"
PENDULUM=$SOURCE/resources/pendulum_left.ico

# The make of this test is no part of one that may be running the tests.
unset MAKEFLAGS MFLAGS MAKELEVEL
# A list of its own, so that the user's record of a real install stays as it is.
staged_make() {
  make -C "$SOURCE" --no-print-directory BUILD_DIR="$BUILD" PREFIX=$PREFIX DESTDIR="$STAGE" \
    INSTALLED="$E2E_TMP/installed.txt" "$@" >>"$E2E_TMP/make.log" 2>&1
}

staged_make install || fail "make install runs" "$(tail -n 5 "$E2E_TMP/make.log")"

expected="./bin/quorvel
./share/applications/quorvel.desktop
$(for s in $SIZES; do echo "./share/icons/hicolor/${s}x$s/apps/quorvel.png"; done)
./share/doc/quorvel/changelog.gz
./share/doc/quorvel/copyright
./share/man/man1/quorvel.1.gz
./share/metainfo/com.brevantis.quorvel.metainfo.xml"
staged_files() { (cd "$STAGE" 2>/dev/null && find . -type f | sort); }
expect "make install writes the program and its desktop files below the prefix" \
  "$(sort <<<"$expected")" "$(cd "$STAGE$PREFIX" && find . -type f | sort)"
expect "the kept list names every file with its DESTDIR" \
  "$(sed "s|^\.|$STAGE$PREFIX|" <<<"$expected" | sort)" "$(cat "$E2E_TMP/installed.txt")"

bin=$STAGE$PREFIX/bin/quorvel
expect "the installed program carries no debug information" 0 \
  "$(readelf -S "$bin" | grep -c '\.debug_')"
expect "the installed program carries no compiler notes (.comment)" 0 \
  "$(readelf -S "$bin" | grep -c '\.comment')"

# --- the menu entry, the AppStream description, the manual page ----------------------------

desktop=$STAGE$PREFIX/share/applications/quorvel.desktop
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
  pass "desktop-file-validate accepts the menu entry"
else
  miss "desktop-file-validate accepts the menu entry" "$out"
fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
expect "the entry is named Quorvel" Quorvel "$(entry Name)"
expect "the entry starts the program from the PATH" quorvel "$(entry Exec)"
expect "the entry's icon is the theme's quorvel" quorvel "$(entry Icon)"
expect "the entry is a utility and a clock" "Utility;Clock;" "$(entry Categories)"
expect "the entry has a one-line comment" 1 "$(grep -c '^Comment=..' "$desktop")"

metainfo=$STAGE$PREFIX/share/metainfo/com.brevantis.quorvel.metainfo.xml
if out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
  pass "appstreamcli accepts the AppStream description"
else
  miss "appstreamcli accepts the AppStream description" "$out"
fi
expect "the description launches the menu entry" 1 \
  "$(grep -c '<launchable type="desktop-id">quorvel.desktop</launchable>' "$metainfo")"

page=$STAGE$PREFIX/share/man/man1/quorvel.1.gz
if manual=$(MANWIDTH=100 man --warnings -l "$page" 2>"$E2E_TMP/man.log") &&
  [ ! -s "$E2E_TMP/man.log" ]; then
  pass "man renders the page without warnings"
else
  miss "man renders the page without warnings" "$(cat "$E2E_TMP/man.log")"
fi
# shellcheck disable=SC2016 # the page names the variables, unexpanded
for text in "quorvel - countdown clock to the new millennium" \
  '${XDG_CONFIG_HOME:-$HOME/.config}/quorvel/registry.reg' \
  "FAKETIME='@1999-12-31 23:59:30'"; do
  if grep -qF -- "$text" <<<"$manual"; then pass "the page says $text"; else miss "the page says $text"; fi
done

# --- the icons: real PNG files (libpng checks every CRC), of their sizes ----------------------

icon() { echo "$STAGE$PREFIX/share/icons/hicolor/$1x$1/apps/quorvel.png"; }
for s in $SIZES; do
  expect "the ${s}x$s icon reads as a PNG of that size" "PNG ${s}x$s" \
    "$(identify -format '%m %wx%h' "$(icon "$s")" 2>&1)"
done
# differing_pixels A B [OPTION...]: how many pixels the two pictures differ in, by colour and
# by opacity (compare alone would take a clear black pixel for an opaque one).
differing_pixels() {
  local a=$1 b=$2 colour opacity
  shift 2
  colour=$(compare -metric AE "$@" "$a" "$b" null: 2>&1)
  convert-im6.q16 "$a" -alpha extract "$E2E_TMP/opacity-a.png"
  convert-im6.q16 "$b" -alpha extract "$E2E_TMP/opacity-b.png"
  opacity=$(compare -metric AE "$@" "$E2E_TMP/opacity-a.png" "$E2E_TMP/opacity-b.png" null: 2>&1)
  echo "colour $colour, opacity $opacity"
}
same="colour 0, opacity 0"
expect "the 32x32 icon is the tray's pendulum, pixel for pixel" "$same" \
  "$(differing_pixels "$PENDULUM" "$(icon 32)")"
for s in 64 128 256; do
  convert-im6.q16 "$PENDULUM" -filter point -resize "${s}x$s" "$E2E_TMP/pendulum-$s.png"
  expect "the ${s}x$s icon is the pendulum enlarged without blur" "$same" \
    "$(differing_pixels "$E2E_TMP/pendulum-$s.png" "$(icon "$s")")"
done
# Halved, each pixel is the mean of four, as a box filter makes it (to rounding).
convert-im6.q16 "$PENDULUM" -filter box -resize 16x16 "$E2E_TMP/pendulum-16.png"
expect "the 16x16 icon is the pendulum halved" "$same" \
  "$(differing_pixels "$E2E_TMP/pendulum-16.png" "$(icon 16)" -fuzz 2%)"
# The other sizes average the pendulum too: its clear corner stays clear, its weight opaque.
for s in 22 24 48; do
  expect "the ${s}x$s icon's corner is clear and its weight opaque" "0 255" \
    "$(convert-im6.q16 "$(icon "$s")" -format \
      "%[fx:int(255*p{0,0}.a)] %[fx:int(255*p{$((s / 8)),$((s * 82 / 100))}.a)]" info:)"
done

# --- the installed program starts and shows the clock ------------------------------------------

start_xvfb
# shellcheck disable=SC2034 # the program start_clock starts
QUORVEL=$bin
start_clock
screenshot installed
expect_at_least "the installed program draws its digits in its font" 60 \
  "$(colour_count "$SHOT" 66x32+30+3 FFFF00)"
stop_quorvel

# --- make uninstall ------------------------------------------------------------------------------

staged_make uninstall || fail "make uninstall runs" "$(tail -n 5 "$E2E_TMP/make.log")"
expect "make uninstall removes every installed file" "" "$(staged_files)"
if [ -e "$E2E_TMP/installed.txt" ]; then
  miss "make uninstall removes its list"
else
  pass "make uninstall removes its list"
fi
