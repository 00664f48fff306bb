#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (default 60) each, from its seeds (and, for the
# readers of embedded files, the program's own resources), with its dictionary. Keeps the
# growing corpus and any finding under the build folder, and prints what each target did.
# Usage: tools/fuzz.sh BUILD_DIR [TARGET...]
set -uo pipefail
build=${1:?build folder}
shift
seconds=${FUZZ_SECONDS:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(description hive hive_store bmp ico)
summary="$build/fuzz-summary.txt"
: >"$summary"
failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  extra=()
  case $target in description | bmp | ico) extra=("$src/resources") ;; esac
  log="$build/fuzz-$target.log"
  echo "fuzzing $target for ${seconds} s"
  marker="$build/fuzz-$target.started"
  touch "$marker"  # findings newer than it are this run's
  start=$(date +%s)
  # -timeout catches an input that hangs, -rss_limit_mb one that eats memory; leaks are
  # reported by AddressSanitizer at the end of each run.
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -dict="$src/tests/fuzz/$target/dict" \
    -artifact_prefix="$findings/" "$corpus" "$src/tests/fuzz/$target/seeds" "${extra[@]}" \
    >"$log" 2>&1
  status=$?
  elapsed=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f -newer "$marker" | wc -l)
  line="$target: ${elapsed} s, ${runs:-?} executions, $(find "$corpus" -type f | wc -l) corpus inputs, $found findings"
  [ "$status" -eq 0 ] || { line="$line, exit status $status (see $log)"; failed=1; }
  echo "$line" | tee -a "$summary"
done
echo "summary in $summary"
exit $failed
