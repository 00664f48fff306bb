#!/usr/bin/env bash
# What one tick of a clock costs on a private virtual X server of its own:
#   tools/bench/tick_probe.sh BUILD_DIR [--tray] [--callgrind] -- PROGRAM [ARGS...]
# Prints "key value" lines:
#   wire_requests, wire_bytes: requests and bytes to the X server a second (one drawing tick
#     a second: the face shows seconds), counted by the preloaded x_wire_count;
#   server_cpu_us: the X server's CPU a second (its /proc/PID/schedstat), measured in a run
#     of its own without the counter;
#   client_cpu_us, client_wakeups: the client's CPU and wake-ups a second, in that run;
#   with --callgrind: Ir_tick (instructions a tick, 950 ms) and, from callgrind's cache
#     simulation, I1mr_tick, D1mr_tick, D1mw_tick: first-level misses a tick. The simulated
#     cache stays warm between ticks, so the misses stand for the lines a tick brings in
#     beyond what it touched last time, not for the cold lines after a real sleep; and
#     code_lines_tick, code_pages_tick (own_*: of the program's file): the distinct lines
#     and pages of code the window ran, which every tick runs alike.
# --tray: a trayer runs on the server first, so the clock docks.
# PROBE_WINDOW (20): seconds of each measuring window, after 5 s of settling.
# PROBE_CPUS ("A,B"): the clock on CPU B, the server and trayer on CPU A (default: no pinning).
set -u
BUILD=$(realpath "${1:?usage: tick_probe.sh BUILD_DIR [--tray] [--callgrind] -- PROGRAM}")
shift
TRAY=0
CALLGRIND=0
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  case $1 in
  --tray) TRAY=1 ;;
  --callgrind) CALLGRIND=1 ;;
  *) echo "tick_probe: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
shift
[ $# -gt 0 ] || { echo "tick_probe: no program" >&2; exit 2; }
WINDOW=${PROBE_WINDOW:-20}
WIRE=$BUILD/tools/bench/libx_wire_count.so
[ -r "$WIRE" ] || { echo "tick_probe: $WIRE is missing; build first" >&2; exit 1; }
# shellcheck source=../faked_clock.sh
source "$(dirname "$0")/../faked_clock.sh"
FAKETIME_LIB=$(libfaketime_path) || exit 1
CPU_REST=
CPU_CLOCK=
[ -n "${PROBE_CPUS:-}" ] && IFS=, read -r CPU_REST CPU_CLOCK <<<"$PROBE_CPUS"
pin() { if [ -n "$1" ]; then echo taskset -c "$1"; fi; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-probe.XXXXXX")
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  sleep 0.3
  for pid in "${PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  wait 2>/dev/null
  remove_faked_clock_leftovers "${PIDS[@]}"
  rm -rf "$TMP"
}
trap cleanup EXIT

# server: a fresh Xvfb (and trayer with --tray); sets DISPLAY_NOW and SERVER_PID.
server() {
  local numfile=$TMP/display.$1
  : >"$numfile"
  $(pin "$CPU_REST") Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$numfile" >"$numfile.log" 2>&1 &
  SERVER_PID=$!
  PIDS+=("$SERVER_PID")
  for _ in $(seq 150); do
    grep -q '^[0-9][0-9]*$' "$numfile" && break
    sleep 0.1
  done
  DISPLAY_NOW=:$(head -n 1 "$numfile")
  if [ "$TRAY" = 1 ]; then
    DISPLAY=$DISPLAY_NOW $(pin "$CPU_REST") trayer --edge top --align right \
      --widthtype request --height 32 --transparent false >/dev/null 2>&1 &
    PIDS+=($!)
    sleep 1
  fi
}

cpu_ns() { cut -d ' ' -f 1 "/proc/$1/schedstat"; }
switches() { awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$1/status"; }
home() { rm -rf "$TMP/home"; mkdir -p "$TMP/home"; echo "$TMP/home"; }
run_env() {
  exec env HOME="$(home)" XDG_CONFIG_HOME="$TMP/home/.config" DISPLAY="$DISPLAY_NOW" \
    FAKETIME="@1999-12-31 23:00:00" NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 "$@"
}

# The wire: requests and bytes a second.
server wire
run_env LD_PRELOAD="$FAKETIME_LIB:$WIRE" X_WIRE_COUNT_FILE="$TMP/wire" \
  $(pin "$CPU_CLOCK") "$@" >/dev/null 2>&1 &
PIDS+=($!)
sleep 5
read -r r0 b0 <"$TMP/wire"
sleep "$WINDOW"
read -r r1 b1 <"$TMP/wire"
awk -v r="$((r1 - r0))" -v b="$((b1 - b0))" -v w="$WINDOW" \
  'BEGIN { printf "wire_requests %.1f\nwire_bytes %.0f\n", r / w, b / w }'

# CPU: the server's and the client's, without the counter.
server cpu
run_env LD_PRELOAD="$FAKETIME_LIB" $(pin "$CPU_CLOCK") "$@" >/dev/null 2>&1 &
CLIENT=$!
PIDS+=("$CLIENT")
sleep 5
s0=$(cpu_ns "$SERVER_PID") c0=$(cpu_ns "$CLIENT") w0=$(switches "$CLIENT")
sleep "$WINDOW"
s1=$(cpu_ns "$SERVER_PID") c1=$(cpu_ns "$CLIENT") w1=$(switches "$CLIENT")
awk -v s="$((s1 - s0))" -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v t="$WINDOW" 'BEGIN {
  printf "server_cpu_us %.1f\nclient_cpu_us %.1f\nclient_wakeups %.2f\n", s / t / 1e3,
    c / t / 1e3, w / t }'

if [ "$CALLGRIND" = 1 ]; then
  server callgrind
  run_env LD_PRELOAD="$FAKETIME_LIB" valgrind --tool=callgrind --cache-sim=yes \
    --dump-instr=yes --compress-pos=no --compress-strings=no --demangle=no \
    --instr-atstart=no --callgrind-out-file="$TMP/cg.out" "$@" >/dev/null 2>"$TMP/cg.log" &
  VG=$!
  PIDS+=("$VG")
  sleep 8
  callgrind_control -i on "$VG" >/dev/null 2>&1
  sleep 2
  callgrind_control -z "$VG" >/dev/null 2>&1
  sleep "$WINDOW"
  callgrind_control -d "$VG" >/dev/null 2>&1
  kill "$VG"
  wait "$VG" 2>/dev/null
  awk -v t="$WINDOW" '/^events:/ { for (i = 2; i <= NF; i++) name[i] = $i }
    /^(summary|totals):/ && !done { for (i = 2; i <= NF; i++) v[i] = $i; done = 1 }
    END { ticks = t / 0.95
      for (i = 2; i in name; i++)
        if (name[i] ~ /^(Ir|I1mr|D1mr|D1mw)$/) printf "%s_tick %.0f\n", name[i], v[i] / ticks }' \
    "$TMP/cg.out.1"
  # The code the window ran: distinct 64-byte lines and 4 KiB pages of instructions, of the
  # program's own file and of all files. Every tick runs the same path, so the window's set
  # is about one tick's.
  awk -v own="$(basename "$1")" '/^ob=/ { ob = substr($0, 4); sub(/.*\//, "", ob) }
    /^0x[0-9a-f]+ / { h = substr($1, 3); n = length(h)
      # Line: the address over 64, page: over 4096, taken on the hex digits.
      line = substr(h, 1, n - 2) "." int((index("0123456789abcdef", substr(h, n - 1, 1)) - 1) / 4)
      page = substr(h, 1, n - 3)
      if (!(line in L)) { L[line] = 1; lines++; if (ob == own) own_lines++ }
      if (!(page in P)) { P[page] = 1; pages++; if (ob == own) own_pages++ } }
    END { printf "code_lines_tick %d\ncode_pages_tick %d\nown_code_lines_tick %d\n", lines,
      pages, own_lines
      printf "own_code_pages_tick %d\n", own_pages }' "$TMP/cg.out.1"
  # PROBE_ORDER_OUT: the program's own functions the window ran, by instructions, for the
  # linker's function order (cmake/tick_order.txt).
  if [ -n "${PROBE_ORDER_OUT:-}" ]; then
    awk -v own="$(basename "$1")" '/^ob=/ { ob = substr($0, 4); sub(/.*\//, "", ob) }
      /^fn=/ { fn = substr($0, 4) } /^c(ob|fn|fl|fi|fe)=|^calls=/ { call = 1; next }
      /^0x[0-9a-f]+ / { if (call) { call = 0; next } if (ob == own) ir[fn] += $2 }
      END { for (f in ir) if (ir[f] > 0) print ir[f], f }' "$TMP/cg.out.1" |
      sort -k1,1nr | awk 'BEGIN {
        print "# The functions a tick runs, the program'"'"'s own, most instructions first: laid out together"
        print "# so that a tick touches few pages. Made by tools/bench/tick_order.sh BUILD_DIR, from"
        print "# PROBE_ORDER_OUT=FILE tools/bench/tick_probe.sh BUILD_DIR --callgrind; a name no longer in"
        print "# the program is passed over." }
        { print ".text." $2
          # A constructor or destructor runs under its complete-object name, but its code is in
          # the section of the base-object one, which the first is an alias of.
          alias = $2
          if (sub(/C1E/, "C2E", alias) || sub(/C1I/, "C2I", alias) || sub(/D1E/, "D2E", alias))
            print ".text." alias }' \
        >"$PROBE_ORDER_OUT"
  fi
fi
