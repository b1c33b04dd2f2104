#!/usr/bin/env bash
# run_fuzzer.sh BINARY SECONDS WORK_DIR SEED_CORPUS
# Runs one fuzz target for SECONDS over the seed corpus. New inputs go to WORK_DIR (never
# into the repository's corpus); a crashing input is kept there as crash-* and the run fails.
set -euo pipefail
binary=$1 seconds=$2 work=$3 seeds=$4
mkdir -p "$work/corpus"
log="$work/last-run.log"
status=0
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
echo "$(basename "$binary"): ${runs:-?} executions in ${seconds} s, exit $status"
if [[ $status -ne 0 ]]; then
  tail -n 60 "$log"
  exit "$status"
fi
