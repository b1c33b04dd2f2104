#!/usr/bin/env bash
# soak_test.sh OAKSTONE MINUTES [BACK_MINUTES]
# Flies the camera at 20 blocks a second along +x through fresh terrain for MINUTES of play
# (fixed 1/60 s frames, as fast as the machine runs), then turns round for BACK_MINUTES
# (default a quarter of MINUTES). Passes when the chunk pool held every frame (each chunk
# object idle or built, 4 x renderDistance^2 in all), chunks were loaded and unloaded, the
# program ended cleanly (under the sanitizers that includes LeakSanitizer's exit check), and
# memory stayed within its bound:
# - by default resident memory stays within 1.6 times what it was after the first minutes
#   of flight (3 minutes for runs of 10 minutes or more, else 1);
# - with SOAK_WARMUP_MINUTES=W and SOAK_GROWTH_MIB=G (samples every 10 s of frames), no
#   sample after the warm-up exceeds, by more than G MiB, the highest of the warm-up's
#   second half, in resident memory or in C heap in use.
# SOAK_WINDOW=1 draws in a real window under Xvfb with the real renderer instead of running
# headless (frames are then as long as they take, so MINUTES count frames of 1/60 s all the
# same), in a window of SOAK_WINDOW_SIZE (default "640 360"); SOAK_RENDER_DISTANCE=N streams N chunks around the camera (default the game's).
set -euo pipefail
oakstone=$1 minutes=$2 back=${3:-$(awk -v m="$2" 'BEGIN { print m / 4 }')}
warmup=${SOAK_WARMUP_MINUTES:-} growth=${SOAK_GROWTH_MIB:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null
turn=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 3600 }')
frames=$(awk -v m="$minutes" -v b="$back" 'BEGIN { printf "%d", (m + b) * 3600 }')
every=3600
[[ -n "$warmup" ]] && every=600
printf 'fly 20 %s\npool-check\nsample-every %s\nreport %s\n' "$turn" "$every" "$work/report" >"$work/script"
start=$(date +%s)
if [[ "${SOAK_WINDOW:-0}" == 1 ]]; then
  read -r -a size <<<"${SOAK_WINDOW_SIZE:-640 360}"
  run=(xvfb-run -a -s "-screen 0 1280x720x24" "$oakstone" --window "${size[@]}")
else
  run=("$oakstone" --headless)
fi
[[ -n "${SOAK_RENDER_DISTANCE:-}" ]] && run+=(--render-distance "$SOAK_RENDER_DISTANCE")
OAK_TEST_SCRIPT="$work/script" "${run[@]}" --scene Game --frames "$frames" --after-startup \
  --data-dir "$work/data" --world Soak --seed 20240601 >"$work/log" 2>&1 || {
  echo "soak: the game failed" >&2
  tail -n 40 "$work/log" >&2
  exit 1
}
value() { awk -v k="$1" '$1 == k { print $2 }' "$work/report"; }
samples() { awk -v k="$1" '$1 == k { $1 = ""; print }' "$work/report"; }
read -r -a rss <<<"$(samples rss_kb)"
read -r -a heap <<<"$(samples heap_used_kb)"
peak=$(value peak_rss_kb)
echo "soak: $(value frames_after_startup) frames in $(($(date +%s) - start)) s, $(value chunks_loaded) chunks loaded," \
  "$(value chunks_unloaded) unloaded, peak $((peak / 1024)) MiB, $(value pool_violations) pool violations"
# Every sampled row, one value each 'sample_every_frames' frames: resident memory, the C heap
# in use and free but kept (fragmentation), and what the owners that hold most of it hold;
# what resident memory holds beyond the heap is the GL driver's and the program's mappings.
echo "soak: a sample every $(value sample_every_frames) frames (MiB for *_kb rows)"
awk 'NF > 2 && $1 !~ /_at_end_kb$/ && $1 != "sample_every_frames" {
  line = "soak:   " $1 ":"
  for (i = 2; i <= NF; ++i) line = line " " ($1 ~ /_kb$/ ? int($i / 1024) : $i)
  print line
}' "$work/report"
(( $(value pool_violations) == 0 )) || { grep "pool out of step" "$work/log" | head -5 >&2; exit 1; }
(( $(value chunks_unloaded) > 0 )) || { echo "soak: the flight unloaded no chunk" >&2; exit 1; }
if [[ -z "$warmup" ]]; then
  reference_minute=$(awk -v m="$minutes" 'BEGIN { print (m >= 10 ? 3 : 1) }')
  reference=${rss[$reference_minute]:-${rss[-1]}}
  bound=$((reference * 16 / 10))
  echo "soak: resident bound $((bound / 1024)) MiB (1.6 x minute $reference_minute)"
  (( peak <= bound )) || { echo "soak: resident memory grew beyond the bound" >&2; exit 1; }
  exit 0
fi
# Samples 0 .. end of the warm-up; the reference is the highest of its second half, so a
# value the flight reaches again and again (the terrain's ups and downs) is not growth.
end=$(awk -v w="$warmup" -v e="$every" 'BEGIN { printf "%d", w * 3600 / e }')
(( ${#rss[@]} > end + 1 )) || { echo "soak: no sample after the warm-up (${#rss[@]} samples)" >&2; exit 1; }
judge() {
  local name=$1
  shift
  local values=("$@") reference=0 highest=0 i
  for ((i = end / 2; i <= end; ++i)); do ((values[i] > reference)) && reference=${values[i]}; done
  for ((i = end + 1; i < ${#values[@]}; ++i)); do ((values[i] > highest)) && highest=${values[i]}; done
  echo "soak: $name after the warm-up: highest $((highest / 1024)) MiB, warm-up $((reference / 1024)) MiB," \
    "bound +$growth MiB"
  ((highest <= reference + growth * 1024)) || { echo "soak: $name grew beyond the bound after the warm-up" >&2; return 1; }
}
judge resident "${rss[@]}"
judge "heap in use" "${heap[@]}"
