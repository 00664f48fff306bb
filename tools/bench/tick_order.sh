#!/usr/bin/env bash
# Makes cmake/tick_order.txt, the linker's order of the functions a tick runs, from the tick
# as it runs now: first those of a clock alone, then those a tick adds docked in a tray, so
# that either tick touches few pages.
#   tools/bench/tick_order.sh BUILD_DIR
set -eu
BUILD=${1:?usage: tick_order.sh BUILD_DIR}
HERE=$(dirname "$0")
OUT=$HERE/../../cmake/tick_order.txt
TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-order.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
PROBE_ORDER_OUT=$TMP/alone "$HERE/tick_probe.sh" "$BUILD" --callgrind -- "$BUILD/quorvel" >/dev/null
PROBE_ORDER_OUT=$TMP/docked "$HERE/tick_probe.sh" "$BUILD" --tray --callgrind -- \
  "$BUILD/quorvel" >/dev/null
{
  cat "$TMP/alone"
  grep -v '^#' "$TMP/docked" | grep -vxF -f <(grep -v '^#' "$TMP/alone")
} >"$OUT"
echo "tick_order: $(grep -vc '^#' "$OUT") sections in $OUT"
