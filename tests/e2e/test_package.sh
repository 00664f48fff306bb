#!/usr/bin/env bash
# `make deb`'s package, made from the build as it is into a folder of the test's own: lintian
# finds nothing in it, not even at its pedantic level, its fields name what the program needs
# and the sd-bus it can do without, and its copyright file is the licence of LICENSE, held by
# the holder the About window names.
source "$(dirname "$0")/lib.sh" "$@"

BUILD=$(realpath "${2:?usage: $0 path/to/quorvel path/to/build}")
SOURCE=$(realpath "$(dirname "$0")/../..")

(cd "$E2E_TMP" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$E2E_TMP/deb") \
  >"$E2E_TMP/cpack.log" 2>&1 || fail "cpack makes the package" "$(tail -n 5 "$E2E_TMP/cpack.log")"
deb=$(ls "$E2E_TMP"/deb/quorvel_*.deb 2>/dev/null)
[ -f "$deb" ] || fail "cpack writes quorvel_*.deb" "$(ls "$E2E_TMP/deb")"

# lintian leaves a file of its own in the temporary folder: this test's.
mkdir -p "$E2E_TMP/lintian-tmp"
if TMPDIR=$E2E_TMP/lintian-tmp lintian -EvIL +pedantic --fail-on error,warning,info,pedantic "$deb" \
  >"$E2E_TMP/lintian.log" 2>&1 &&
  ! grep -q '^[EWIPX]: ' "$E2E_TMP/lintian.log"; then
  pass "lintian finds nothing in the package"
else
  miss "lintian finds nothing in the package" "$(cat "$E2E_TMP/lintian.log")"
fi

# sd-bus only recommended: the program loads it itself, and runs without it.
expect "the package recommends sd-bus's library" libsystemd0 "$(dpkg-deb -f "$deb" Recommends)"
depends=$(dpkg-deb -f "$deb" Depends)
if [[ $depends == *libx11-6* && $depends != *libsystemd* ]]; then
  pass "the package depends on the libraries it links, sd-bus's not among them"
else
  miss "the package depends on the libraries it links, sd-bus's not among them" "$depends"
fi

dpkg-deb -x "$deb" "$E2E_TMP/unpacked"
copyright=$E2E_TMP/unpacked/usr/share/doc/quorvel/copyright
about_line=$(sed -n 's/^ *Caption = "\(Copyright .*\)"$/\1/p' "$SOURCE/resources/about_form.desc")
expect "the About window has one copyright line" 1 "$(grep -c . <<<"$about_line")"
expect "the copyright file names the About window's holder" "Copyright: $about_line" \
  "$(grep '^Copyright:' "$copyright")"
expect "LICENSE is held by the same holder" 1 "$(grep -cxF "$about_line" "$SOURCE/LICENSE")"
# The licence's text, in the copyright file's indented paragraphs, is that of LICENSE.
licence_text() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
expect "the copyright file carries the licence of LICENSE" \
  "$(sed '1,/^Copyright/d' "$SOURCE/LICENSE" | licence_text)" \
  "$(sed -n 's/^ //p' "$copyright" | grep -vx '\.' | licence_text)"
