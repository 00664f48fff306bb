#!/usr/bin/env bash
# `make bench`: what Quorvel costs next to `xclock -digital -update 1`, on private virtual X
# servers, with a table of medians (min-max) and ratios on the terminal and in
# BUILD_DIR/bench.md.
#
#   tools/bench/bench.sh BUILD_DIR
#
# BENCH_RUNS (5): runs of each program. BENCH_WINDOW (60): seconds of each measuring window.
# BENCH_SOAK (600): seconds of the long run with a sped-up clock, beside the rest (0: none).
# BENCH_PROBE_WINDOW (20): seconds of each window of the per-tick probes (tick_probe.sh), in
# which each clock and the floor program (floor_clock) run alone on a server of their own.
# BENCH_CPUS ("A,B"): the measured clocks run on CPU B, the X servers, the tray hosts and the
# rest on CPU A; by default the last two CPUs this process may use.
#
# Both clocks run with the faked clock preloaded (Quorvel needs it to count, and xclock so
# that the library's own cost weighs on both alike); start-up is also timed at the real date
# without it. The two clocks run side by side on one display, so their windows overlap.
# Beside them, one Quorvel docked in trayer (an XEmbed icon) and one shown by lxqt-panel's
# status notifier on a session bus of the bench's own (a StatusNotifierItem), for what each
# icon costs a tick; the bus's messages to and from the item are counted with dbus-monitor.
# Instances that run at the same time as the measured Quorvel (the one docked in a tray, the
# long run) start from copies of the binary, so that they share no pages with it.
set -u
BUILD=$(realpath "${1:?usage: bench.sh BUILD_DIR}")
QUORVEL=$BUILD/quorvel
FIRST_MAP=$BUILD/tools/bench/first_map
REFRESH_COST=$BUILD/tools/bench/refresh_cost
FLOOR=$BUILD/tools/bench/floor_clock
PROBE=$(dirname "$0")/tick_probe.sh
PROBE_WINDOW=${BENCH_PROBE_WINDOW:-20}
RUNS=${BENCH_RUNS:-5}
WINDOW=${BENCH_WINDOW:-60}
SOAK=${BENCH_SOAK:-600}
MOMENT='1999-12-31 23:00:00'
XCLOCK=(xclock -digital -update 1)

# shellcheck source=../faked_clock.sh
source "$(dirname "$0")/../faked_clock.sh"
FAKETIME_LIB=$(libfaketime_path) || exit 1
unset FAKETIME LD_PRELOAD DONT_FAKE_MONOTONIC NO_FAKE_STAT
for f in "$QUORVEL" "$FIRST_MAP" "$REFRESH_COST" "$FLOOR"; do
  [ -x "$f" ] || { echo "bench: $f is missing; build first" >&2; exit 1; }
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-bench.XXXXXX")
STARTED=() # every process to end at exit
cleanup() {
  trap - EXIT INT TERM
  local pid
  for pid in "${STARTED[@]}"; do kill "$pid" 2>/dev/null; done
  sleep 0.5
  for pid in "${STARTED[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  wait 2>/dev/null
  remove_faked_clock_leftovers "${STARTED[@]}"
  rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# No session bus but the bench's own: the user's desktop would otherwise take the icons.
unset DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$TMP/runtime"
export XDG_RUNTIME_DIR=$TMP/runtime

# --- CPUs ---------------------------------------------------------------------------------

allowed_cpus() {
  awk '/^Cpus_allowed_list:/ {print $2}' /proc/self/status | tr ',' '\n' |
    awk -F- '{ if (NF == 2) { for (i = $1; i <= $2; i++) print i } else print $1 }'
}
if [ -n "${BENCH_CPUS:-}" ]; then
  IFS=, read -r CPU_REST CPU_CLOCKS <<<"$BENCH_CPUS"
else
  mapfile -t cpus < <(allowed_cpus)
  CPU_CLOCKS=${cpus[${#cpus[@]} - 1]}
  CPU_REST=${cpus[$((${#cpus[@]} > 1 ? ${#cpus[@]} - 2 : 0))]}
fi

# --- processes ------------------------------------------------------------------------------

now() { echo "$EPOCHREALTIME"; }
sleep_until() { sleep "$(awk -v t="$1" -v n="$EPOCHREALTIME" 'BEGIN { d = t - n; print (d > 0 ? d : 0) }')"; }
later() { awk -v t="$1" -v d="$2" 'BEGIN { printf "%.6f", t + d }'; }

# start_x: a private virtual screen; sets X_DISPLAY.
start_x() {
  local numfile
  numfile=$(mktemp "$TMP/display.XXXX")
  taskset -c "$CPU_REST" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$numfile" >"$numfile.log" 2>&1 &
  STARTED+=($!)
  for _ in $(seq 150); do
    grep -q '^[0-9][0-9]*$' "$numfile" && break
    sleep 0.1
  done
  grep -q '^[0-9][0-9]*$' "$numfile" || { echo "bench: Xvfb did not start" >&2; exit 1; }
  X_DISPLAY=:$(head -n 1 "$numfile")
}

# launch NAME DISPLAY CPU [NAME=VALUE...] -- PROGRAM [ARGS...]: starts the program with a
# fresh home folder (with KEEP_HOME=1 the one of the last start of that name) and waits for
# its first window; sets PID, MAP_MS and MAP_AT.
launch() {
  local name=$1 display=$2 cpu=$3 out home=$TMP/home.$1
  shift 3
  [ "${KEEP_HOME:-0}" = 1 ] || rm -rf "$home"
  mkdir -p "$home"
  out=$(DISPLAY=$display taskset -c "$cpu" "$FIRST_MAP" --log "$TMP/$name.log" \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$@") ||
    { echo "bench: $name did not start: $(tail -n 3 "$TMP/$name.log")" >&2; exit 1; }
  MAP_AT=$(now)
  read -r PID MAP_MS <<<"$out"
  STARTED+=("$PID")
}

end() {
  local pid
  for pid in "$@"; do kill "$pid" 2>/dev/null; done
  sleep 0.3
  remove_faked_clock_leftovers "$@"
}

# sample PID FILE: "VmRSS Pss Private_Dirty cpu_ns voluntary_switches" (kB, kB, kB, ns, count).
sample() {
  {
    cat "/proc/$1/status" "/proc/$1/smaps_rollup"
    echo "schedstat: $(cut -d ' ' -f 1 "/proc/$1/schedstat")"
  } 2>/dev/null | awk '/^VmRSS:/ {r = $2} /^Pss:/ {p = $2} /^Private_Dirty:/ {d = $2}
    /^voluntary_ctxt_switches:/ {v = $2} /^schedstat:/ {c = $2}
    END { print r + 0, p + 0, d + 0, c + 0, v + 0 }' >"$2"
}

# watch PID MAP_AT TAG: samples at 5 s and WINDOW s after the map and at the window's end.
watch() {
  (
    sleep_until "$(later "$2" 5)"
    sample "$1" "$TMP/$3.early"
    sleep_until "$(later "$2" "$WINDOW")"
    sample "$1" "$TMP/$3.late"
    sleep_until "$(later "$2" $((WINDOW + 5)))"
    sample "$1" "$TMP/$3.end"
  ) &
  WATCHERS+=($!)
}

# A copy of the binary: a program of its own for the kernel, sharing no pages with it.
copy_of_quorvel() {
  cp "$QUORVEL" "$TMP/$1"
  sync "$TMP/$1"
  echo "$TMP/$1"
}

FAKED=(LD_PRELOAD="$FAKETIME_LIB" "FAKETIME=@$MOMENT" NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1)
# Written pages count as dirty until they reach the disk.
sync "$QUORVEL"

# --- the run --------------------------------------------------------------------------------

soak_note=
[ "$SOAK" -gt 0 ] && soak_note=", a run of $SOAK s beside them"
echo "bench: $RUNS runs of $WINDOW s side by side$soak_note; clocks on CPU $CPU_CLOCKS," \
  "the rest on CPU $CPU_REST"
LOAD_BEFORE=$(cut -d ' ' -f 1-3 /proc/loadavg)
start_x
DISPLAY_MAIN=$X_DISPLAY
start_x
DISPLAY_TRAY=$X_DISPLAY
DISPLAY=$DISPLAY_TRAY taskset -c "$CPU_REST" trayer --edge top --align right --widthtype request \
  --height 32 --transparent false >"$TMP/trayer.log" 2>&1 &
STARTED+=($!)
TRAY_QUORVEL=$(copy_of_quorvel quorvel-tray)

# The StatusNotifierItem's host: lxqt-panel with its status notifier alone, on a bus of its
# own, its home and settings in the bench's folder.
start_x
DISPLAY_SNI=$X_DISPLAY
SNI_HOME=$TMP/sni-home
SNI_BUS=unix:path=$TMP/sni-bus
mkdir -p "$SNI_HOME/.config/lxqt"
mkdir -m 700 -p "$TMP/sni-runtime"
cat >"$SNI_HOME/.config/lxqt/panel.conf" <<'CONF'
[General]
__userfile__=true

[panel1]
plugins=statusnotifier
position=Top
panelSize=32
iconSize=22

[statusnotifier]
type=statusnotifier
CONF
SNI_ENV=(HOME="$SNI_HOME" XDG_CONFIG_HOME="$SNI_HOME/.config" XDG_RUNTIME_DIR="$TMP/sni-runtime")
env "${SNI_ENV[@]}" taskset -c "$CPU_REST" dbus-daemon --session --fork \
  --address="$SNI_BUS" --print-pid=3 3>"$TMP/sni-bus.pid" 2>"$TMP/sni-bus.log" ||
  { echo "bench: the session bus did not start" >&2; exit 1; }
STARTED+=("$(head -n 1 "$TMP/sni-bus.pid")")
sni_host_registered() {
  DBUS_SESSION_BUS_ADDRESS=$SNI_BUS dbus-send --session --print-reply=literal \
    --reply-timeout=1000 --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:IsStatusNotifierHostRegistered 2>/dev/null | grep -q true
}
env "${SNI_ENV[@]}" DISPLAY="$DISPLAY_SNI" DBUS_SESSION_BUS_ADDRESS="$SNI_BUS" \
  taskset -c "$CPU_REST" lxqt-panel >"$TMP/lxqt-panel.log" 2>&1 &
STARTED+=($!)
for _ in $(seq 150); do sni_host_registered && break; sleep 0.1; done
sni_host_registered || { echo "bench: lxqt-panel's status notifier did not come" >&2; exit 1; }
SNI_QUORVEL=$(copy_of_quorvel quorvel-sni)

# count_bus_messages PID FILE: the messages to and from the item of PID over BUS_WINDOW
# seconds, as "messages ticks".
BUS_WINDOW=20
count_bus_messages() {
  local name=org.kde.StatusNotifierItem-$1-1 unique
  unique=$(DBUS_SESSION_BUS_ADDRESS=$SNI_BUS dbus-send --session --print-reply=literal \
    --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner \
    "string:$name" 2>/dev/null | tr -d ' ')
  [ -n "$unique" ] || { echo "0 0" >"$2"; return; }
  timeout "$BUS_WINDOW" dbus-monitor --address "$SNI_BUS" 2>/dev/null |
    awk -v u="$unique" -v n="$name" -v ticks="$(awk -v w="$BUS_WINDOW" 'BEGIN { print w * 1000 / 950 }')" '
      /^(signal|method call|method return|error) / {
        if (index($0, "sender=" u " ") || index($0, "destination=" u " ") ||
            index($0, "destination=" n " ")) m++ }
      END { printf "%d %.1f\n", m, ticks }' >"$2"
}

SOAK_PID=
if [ "$SOAK" -gt 0 ]; then
  start_x
  DISPLAY_SOAK=$X_DISPLAY
  # The monotonic clock is sped up as well, so the timer ticks ten times as often too.
  launch soak "$DISPLAY_SOAK" "$CPU_REST" LD_PRELOAD="$FAKETIME_LIB" "FAKETIME=@$MOMENT x10" \
    NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=0 -- "$(copy_of_quorvel quorvel-soak)"
  SOAK_PID=$PID
  SOAK_AT=$MAP_AT
  (
    sleep_until "$(later "$SOAK_AT" 5)"
    sample "$SOAK_PID" "$TMP/soak.early"
    sleep_until "$(later "$SOAK_AT" "$SOAK")"
    sample "$SOAK_PID" "$TMP/soak.late"
    DISPLAY=$DISPLAY_SOAK import -window root "$BUILD/bench-soak.png" 2>/dev/null
  ) &
  SOAK_WATCHER=$!
fi

# The instructions of one refresh on the headless display: two lengths, the difference.
(
  count() { # count TICKS [callgrind options]: the instructions counted
    local ticks=$1
    shift
    taskset -c "$CPU_REST" valgrind --tool=callgrind --callgrind-out-file="$TMP/cg.%p" "$@" \
      "$REFRESH_COST" "$ticks" 2>&1 >/dev/null | awk '/Collected :/ {print $NF}'
  }
  # The drawing calls of the headless canvas; they call nothing that matches again, which
  # would toggle the count off inside them.
  drawing=(--toggle-collect='*TRasterCanvas::FillRect*'
    --toggle-collect='*TRasterCanvas::DrawPixels*' --toggle-collect='*TRasterCanvas::DrawText*')
  all=$(($(count 1100) - $(count 100)))
  canvas=$(($(count 1100 "${drawing[@]}") - $(count 100 "${drawing[@]}")))
  echo "$((all / 1000)) $(((all - canvas) / 1000))" >"$TMP/refresh"
) &
COUNTER=$!

order() { if (($1 % 2)); then echo quorvel xclock; else echo xclock quorvel; fi; }

# Start-up at the real date, one program at a time: a first start, which writes the
# settings, and a start that finds them.
for ((run = 1; run <= RUNS; run++)); do
  for program in $(order "$run"); do
    for figure in start_real start_again; do
      command=("$QUORVEL")
      [ "$program" = xclock ] && command=("${XCLOCK[@]}")
      KEEP_HOME=$([ $figure = start_again ] && echo 1) \
        launch "real-$program" "$DISPLAY_MAIN" "$CPU_CLOCKS" -- "${command[@]}"
      echo "$MAP_MS" >>"$TMP/$program.$figure"
      end "$PID"
    done
  done
  # With a session bus whose watcher has a host: the item registers after the first map.
  launch real-bus "$DISPLAY_SNI" "$CPU_CLOCKS" DBUS_SESSION_BUS_ADDRESS="$SNI_BUS" -- "$QUORVEL"
  echo "$MAP_MS" >>"$TMP/quorvel.start_bus"
  end "$PID"
done

# The windows: both clocks counting on one display, one more Quorvel docked in a tray.
for ((run = 1; run <= RUNS; run++)); do
  WATCHERS=()
  pids=()
  for program in $(order "$run"); do
    if [ "$program" = quorvel ]; then
      launch "$program" "$DISPLAY_MAIN" "$CPU_CLOCKS" "${FAKED[@]}" -- "$QUORVEL"
    else
      launch "$program" "$DISPLAY_MAIN" "$CPU_CLOCKS" "${FAKED[@]}" -- "${XCLOCK[@]}"
    fi
    echo "$MAP_MS" >>"$TMP/$program.start_faked"
    watch "$PID" "$MAP_AT" "$program.$run"
    pids+=("$PID")
    sleep 1
  done
  launch tray "$DISPLAY_TRAY" "$CPU_CLOCKS" "${FAKED[@]}" -- "$TRAY_QUORVEL"
  watch "$PID" "$MAP_AT" "tray.$run"
  pids+=("$PID")
  launch sni "$DISPLAY_SNI" "$CPU_CLOCKS" DBUS_SESSION_BUS_ADDRESS="$SNI_BUS" "${FAKED[@]}" \
    -- "$SNI_QUORVEL"
  watch "$PID" "$MAP_AT" "sni.$run"
  pids+=("$PID")
  (
    sleep_until "$(later "$MAP_AT" 5)"
    count_bus_messages "$PID" "$TMP/sni.$run.bus"
  ) &
  WATCHERS+=($!)
  wait "${WATCHERS[@]}"
  end "${pids[@]}"
  echo "bench: run $run of $RUNS done"
done

# A tick on a server of its own: each clock and the floor alone, in turn, the order rotated;
# the server's CPU, the client's, the wire. Then once each under callgrind.
probe_command() {
  case $1 in
  quorvel) echo "$QUORVEL" ;;
  xclock) echo "${XCLOCK[@]}" ;;
  floor) echo "$FLOOR" ;;
  esac
}
probe_order() {
  case $(($1 % 3)) in
  1) echo quorvel xclock floor ;; 2) echo xclock floor quorvel ;; *) echo floor quorvel xclock ;;
  esac
}
for ((run = 1; run <= RUNS; run++)); do
  for program in $(probe_order "$run"); do
    # shellcheck disable=SC2046
    PROBE_WINDOW=$PROBE_WINDOW PROBE_CPUS="$CPU_REST,$CPU_CLOCKS" "$PROBE" "$BUILD" -- \
      $(probe_command "$program") >"$TMP/probe.$program.$run"
  done
  PROBE_WINDOW=$PROBE_WINDOW PROBE_CPUS="$CPU_REST,$CPU_CLOCKS" "$PROBE" "$BUILD" --tray -- \
    "$TRAY_QUORVEL" >"$TMP/probe.docked.$run"
  echo "bench: probe run $run of $RUNS done"
done
for program in quorvel xclock floor; do
  # shellcheck disable=SC2046
  PROBE_WINDOW=$PROBE_WINDOW PROBE_CPUS="$CPU_REST,$CPU_CLOCKS" "$PROBE" "$BUILD" --callgrind -- \
    $(probe_command "$program") >"$TMP/probe.$program.callgrind"
done

wait "$COUNTER"
if [ -n "$SOAK_PID" ]; then
  echo "bench: waiting for the end of the $SOAK s run"
  wait "$SOAK_WATCHER"
  end "$SOAK_PID"
fi
LOAD_AFTER=$(cut -d ' ' -f 1-3 /proc/loadavg)

# --- the table ------------------------------------------------------------------------------

# values PROGRAM FIGURE: one value per run.
values() {
  local program=$1 figure=$2 run
  case $figure in
  start_*) cat "$TMP/$program.$figure" ;;
  bus_per_tick)
    for ((run = 1; run <= RUNS; run++)); do
      awk '{ if ($2 > 0) printf "%.2f\n", $1 / $2 }' "$TMP/$program.$run.bus"
    done
    ;;
  cpu_per_tick)
    values "$program" cpu | awk -v w="$WINDOW" '{ printf "%.4f\n", $1 / (w * 1000 / 950) }'
    ;;
  *)
    for ((run = 1; run <= RUNS; run++)); do
      paste -d ' ' "$TMP/$program.$run.early" "$TMP/$program.$run.late" "$TMP/$program.$run.end"
    done | awk -v f="$figure" '{
      if (f == "rss5") print $1; else if (f == "rss60") print $6; else if (f == "rss_growth") print $6 - $1
      else if (f == "pss5") print $2; else if (f == "pss60") print $7
      else if (f == "dirty5") print $3; else if (f == "dirty60") print $8
      else if (f == "dirty_growth") print $8 - $3
      else if (f == "cpu") printf "%.2f\n", ($14 - $4) / 1e6; else if (f == "wakeups") print $15 - $5 }'
    ;;
  esac
}

# stats: "median min max" of the numbers on standard input.
stats() {
  sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s %s %s\n", m, v[1], v[NR] }'
}

cell() { awk -v m="$1" -v lo="$2" -v hi="$3" -v d="$4" 'BEGIN {
  f = "%." d "f"; printf f " (" f "-" f ")", m, lo, hi }'; }

row() { # row LABEL FIGURE DECIMALS: both programs and the ratio
  local q x
  read -r -a q < <(values quorvel "$2" | stats)
  read -r -a x < <(values xclock "$2" | stats)
  local ratio
  ratio=$(awk -v a="${q[0]}" -v b="${x[0]}" 'BEGIN { if (b != 0) printf "%.2fx", a / b; else print "-" }')
  echo "| $1 | $(cell "${q[@]}" "$3") | $(cell "${x[@]}" "$3") | $ratio |"
}

quorvel_row() { # quorvel_row LABEL PROGRAM FIGURE DECIMALS
  local q
  read -r -a q < <(values "$2" "$3" | stats)
  echo "| $1 | $(cell "${q[@]}" "$4") | | |"
}

# probed PROGRAM KEY: one value per run; a derived KEY: cpu_wakeup, the client's CPU a wake-up.
probed() {
  local run
  for ((run = 1; run <= RUNS; run++)); do
    awk -v k="$2" '{ v[$1] = $2 } END {
      if (k == "cpu_wakeup") printf "%.1f\n", (v["client_wakeups"] > 0 ? v["client_cpu_us"] / v["client_wakeups"] : 0)
      else if (k == "cpu_minute") printf "%.2f\n", v["client_cpu_us"] * 60 / 1000
      else if (k == "server_minute") printf "%.2f\n", v["server_cpu_us"] * 60 / 1000
      else print v[k] + 0 }' "$TMP/probe.$1.$run"
  done
}
probe_row() { # probe_row LABEL KEY DECIMALS: Quorvel, xclock, ratio, floor, Quorvel/floor
  local q x f
  read -r -a q < <(probed quorvel "$2" | stats)
  read -r -a x < <(probed xclock "$2" | stats)
  read -r -a f < <(probed floor "$2" | stats)
  echo "| $1 | $(cell "${q[@]}" "$3") | $(cell "${x[@]}" "$3") | $(ratio "${q[0]}" "${x[0]}") |" \
    "$(cell "${f[@]}" "$3") | $(ratio "${q[0]}" "${f[0]}") |"
}
docked_row() { # docked_row LABEL KEY DECIMALS: docked Quorvel against undocked xclock
  local q x
  read -r -a q < <(probed docked "$2" | stats)
  read -r -a x < <(probed xclock "$2" | stats)
  echo "| $1 | $(cell "${q[@]}" "$3") | $(cell "${x[@]}" "$3") | $(ratio "${q[0]}" "${x[0]}") | | |"
}
callgrind_row() { # callgrind_row LABEL KEY: one run each under callgrind
  local q x f
  q=$(awk -v k="$2" '$1 == k { print $2 }' "$TMP/probe.quorvel.callgrind")
  x=$(awk -v k="$2" '$1 == k { print $2 }' "$TMP/probe.xclock.callgrind")
  f=$(awk -v k="$2" '$1 == k { print $2 }' "$TMP/probe.floor.callgrind")
  echo "| $1 | ${q:--} | ${x:--} | $(ratio "${q:-0}" "${x:-0}") | ${f:--} | $(ratio "${q:-0}" "${f:-0}") |"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b != 0) printf "%.2fx", a / b; else print "-" }'; }

read -r refresh_all refresh_logic <"$TMP/refresh"
{
  echo "Taken $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) CPUs, kernel $(uname -r), load" \
    "average $LOAD_BEFORE before and $LOAD_AFTER after; clocks pinned to CPU $CPU_CLOCKS," \
    "X servers and the rest to CPU $CPU_REST. Quorvel $(git -C "$(dirname "$0")" describe \
    --always --dirty 2>/dev/null), xclock from x11-apps" \
    "$(dpkg-query -W -f='${Version}' x11-apps 2>/dev/null). $RUNS runs, medians (min-max)."
  echo
  echo "| figure | Quorvel | xclock | Quorvel/xclock |"
  echo "|---|---|---|---|"
  row "exec to first map, real date, first start (ms)" start_real 1
  row "exec to first map, real date, settings saved before (ms)" start_again 1
  row "exec to first map, 1999 by libfaketime, first start (ms)" start_faked 1
  quorvel_row "exec to first map, real date, first start, a session bus with an SNI host (ms)" \
    quorvel start_bus 1
  row "VmRSS after 5 s (kB)" rss5 0
  row "VmRSS after $WINDOW s (kB)" rss60 0
  row "Pss after 5 s (kB)" pss5 0
  row "Pss after $WINDOW s (kB)" pss60 0
  row "Private_Dirty after 5 s (kB)" dirty5 0
  row "Private_Dirty after $WINDOW s (kB)" dirty60 0
  row "growth of VmRSS from 5 s to $WINDOW s (kB)" rss_growth 0
  row "growth of Private_Dirty from 5 s to $WINDOW s (kB)" dirty_growth 0
  row "CPU time over $WINDOW s, from 5 s on (ms)" cpu 2
  row "wake-ups over $WINDOW s (voluntary context switches)" wakeups 0
  quorvel_row "Quorvel docked in trayer: CPU time over $WINDOW s (ms)" tray cpu 2
  quorvel_row "Quorvel docked in trayer: wake-ups over $WINDOW s" tray wakeups 0
  quorvel_row "Quorvel docked in trayer: CPU time a tick (ms)" tray cpu_per_tick 4
  quorvel_row "Quorvel as a StatusNotifierItem in lxqt-panel: CPU time over $WINDOW s (ms)" \
    sni cpu 2
  quorvel_row "Quorvel as a StatusNotifierItem in lxqt-panel: wake-ups over $WINDOW s" \
    sni wakeups 0
  quorvel_row "Quorvel as a StatusNotifierItem in lxqt-panel: CPU time a tick (ms)" \
    sni cpu_per_tick 4
  quorvel_row "Quorvel as a StatusNotifierItem: bus messages a tick, to and from it" \
    sni bus_per_tick 2
  echo "| instructions of one refresh, headless display (callgrind, mean of 1000) |" \
    "$refresh_all | | |"
  echo "| of them outside the headless display's drawing |" "$refresh_logic | | |"
  if [ -n "$SOAK_PID" ]; then
    read -r r0 p0 d0 _ <"$TMP/soak.early"
    read -r r1 p1 d1 _ <"$TMP/soak.late"
    echo "| $SOAK s with the clock ten times as fast (about $((SOAK * 1000 / 95)) ticks):" \
      "VmRSS, Pss, Private_Dirty at 5 s and at the end (kB) | $r0 → $r1, $p0 → $p1," \
      "$d0 → $d1 | | |"
  fi
  echo
  echo "Each program alone on a server of its own ($PROBE_WINDOW s windows after 5 s; the" \
    "docked Quorvel with trayer on its server, against xclock undocked):"
  echo
  echo "| figure | Quorvel | xclock | Quorvel/xclock | floor | Quorvel/floor |"
  echo "|---|---|---|---|---|---|"
  probe_row "client CPU a wake-up (µs)" cpu_wakeup 1
  probe_row "client CPU a minute (ms)" cpu_minute 2
  probe_row "the X server's CPU a minute (ms, its schedstat)" server_minute 2
  probe_row "requests to the X server a second (one drawing tick)" wire_requests 1
  probe_row "bytes to the X server a second" wire_bytes 0
  docked_row "docked in trayer: client CPU a minute (ms)" cpu_minute 2
  docked_row "docked in trayer: the X server's CPU a minute (ms)" server_minute 2
  docked_row "docked in trayer: requests a second" wire_requests 1
  docked_row "docked in trayer: bytes a second" wire_bytes 0
  callgrind_row "instructions a tick (callgrind, one run)" Ir_tick
  callgrind_row "code lines (64 B) run a tick, all objects" code_lines_tick
  callgrind_row "code pages run a tick, all objects" code_pages_tick
  callgrind_row "code lines run a tick, the program's own file" own_code_lines_tick
  callgrind_row "code pages run a tick, the program's own file" own_code_pages_tick
} >"$BUILD/bench.md"
cat "$BUILD/bench.md"
echo
echo "bench: the table is in $BUILD/bench.md"
