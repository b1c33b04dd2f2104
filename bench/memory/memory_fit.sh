#!/usr/bin/env bash
# memory_fit.sh OAKSTONE [DISTANCES...]
# Resident memory of the game at rest against render distance: for each distance (default
# 4 8 12 16 20) a fresh world is started headless, streamed until the square is built
# (the flight benchmark at speed 0), and its resident memory, built chunks and chunk data
# objects are read from the benchmark's report. Least-squares lines through the points
# give the memory each built chunk and each chunk data object costs, and what a world
# costs before any chunk (the intercept). Run it pinned (taskset) on an otherwise idle core
# set; the figures are whole-process resident memory, so they include the allocator's
# retained pages.
set -euo pipefail
oakstone=$1
shift
distances=("$@")
((${#distances[@]} > 0)) || distances=(4 8 12 16 20)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null
printf '%-9s %12s %8s %11s\n' distance resident_KiB built chunk_data
for d in "${distances[@]}"; do
  "$oakstone" --headless --benchmark-flight 0 --seconds 1 --render-distance "$d" --seed 1 \
    --data-dir "$work/$d" >"$work/out.$d" 2>/dev/null
  # "resident memory R KiB (peak P KiB), B chunks built, D chunk data"
  awk -v d="$d" '/^resident memory/ { printf "%-9s %12s %8s %11s\n", d, $3, $8, $11 }' "$work/out.$d" | tee -a "$work/points"
done
awk '
  function fit(col, name,   i, sx, sy, sxx, sxy, n, slope) {
    n = 0; sx = sy = sxx = sxy = 0
    for (i = 1; i <= rows; ++i) { sx += v[i, col]; sy += v[i, 2]; sxx += v[i, col] ^ 2; sxy += v[i, col] * v[i, 2]; ++n }
    slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
    printf "per %-11s %7.1f KiB (intercept %.0f KiB)\n", name, slope, (sy - slope * sx) / n
  }
  { ++rows; v[rows, 2] = $2; v[rows, 3] = $3; v[rows, 4] = $4 }
  END { fit(3, "built chunk"); fit(4, "chunk data") }
' "$work/points"
