#!/usr/bin/env bash
# soak_test.sh OAKSTONE MINUTES [BACK_MINUTES]
# Flies the camera at 20 blocks a second along +x through fresh terrain for MINUTES of play
# (fixed 1/60 s frames, as fast as the machine runs), then turns round for BACK_MINUTES
# (default a quarter of MINUTES). Passes when the chunk pool held every frame (each chunk
# object idle or built, 4 x renderDistance^2 in all), chunks were loaded and unloaded, the
# program ended cleanly (under the sanitizers that includes LeakSanitizer's exit check), and
# resident memory stayed within 1.6 times what it was after the first minutes of flight
# (3 minutes for runs of 10 minutes or more, else 1). SOAK_WINDOW=1 draws in a real window
# under Xvfb with the real renderer instead of running headless (frames are then as long as
# they take, so MINUTES count frames of 1/60 s all the same).
set -euo pipefail
oakstone=$1 minutes=$2 back=${3:-$(awk -v m="$2" 'BEGIN { print m / 4 }')}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null
turn=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 3600 }')
frames=$(awk -v m="$minutes" -v b="$back" 'BEGIN { printf "%d", (m + b) * 3600 }')
printf 'fly 20 %s\npool-check\nreport %s\n' "$turn" "$work/report" >"$work/script"
start=$(date +%s)
if [[ "${SOAK_WINDOW:-0}" == 1 ]]; then
  run=(xvfb-run -a -s "-screen 0 1280x720x24" "$oakstone")
else
  run=("$oakstone" --headless)
fi
OAK_TEST_SCRIPT="$work/script" "${run[@]}" --scene Game --frames "$frames" --after-startup \
  --data-dir "$work/data" --world Soak --seed 20240601 >"$work/log" 2>&1 || {
  echo "soak: the game failed" >&2
  tail -n 40 "$work/log" >&2
  exit 1
}
value() { awk -v k="$1" '$1 == k { print $2 }' "$work/report"; }
read -r -a rss <<<"$(awk '$1 == "rss_by_minute_kb" { $1 = ""; print }' "$work/report")"
reference_minute=$(awk -v m="$minutes" 'BEGIN { print (m >= 10 ? 3 : 1) }')
reference=${rss[$reference_minute]:-${rss[-1]}}
bound=$((reference * 16 / 10))
peak=$(value peak_rss_kb)
echo "soak: $(value frames_after_startup) frames in $(($(date +%s) - start)) s, $(value chunks_loaded) chunks loaded," \
  "$(value chunks_unloaded) unloaded, peak $((peak / 1024)) MiB (bound $((bound / 1024)) MiB from minute" \
  "$reference_minute), $(value pool_violations) pool violations"
echo "soak: resident MiB by minute: $(for r in "${rss[@]}"; do printf '%d ' $((r / 1024)); done)"
# The C heap beside it: in use, and free but kept (fragmentation); what resident memory holds
# beyond both is the GL driver's and the program's own mappings.
for row in heap_used heap_free; do
  echo "soak: $row MiB by minute: $(awk -v k="${row}_by_minute_kb" '$1 == k { for (i = 2; i <= NF; ++i) printf "%d ", $i / 1024 }' "$work/report")"
done
(( $(value pool_violations) == 0 )) || { grep "pool out of step" "$work/log" | head -5 >&2; exit 1; }
(( $(value chunks_unloaded) > 0 )) || { echo "soak: the flight unloaded no chunk" >&2; exit 1; }
(( peak <= bound )) || { echo "soak: resident memory grew beyond the bound" >&2; exit 1; }
