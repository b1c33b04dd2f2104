#!/usr/bin/env bash
# The world tool's heights (16 lines of 16 numbers) and map (the area, plus the legend strip
# unless --no-legend) outputs.
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" heights 5 0 0 >"$work/heights"
[[ $(wc -l <"$work/heights") -eq 16 ]] || { echo "heights: not 16 lines"; cat "$work/heights"; exit 1; }
awk 'NF != 16 { bad = 1 } END { exit bad }' "$work/heights" || { echo "heights: a line without 16 numbers"; exit 1; }

# PNG width and height are the big-endian words at bytes 16 and 20.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
"$tool" map 5 --center 0 0 --radius 1 --grid --out "$work/legend.png"
"$tool" map 5 --center 0 0 --radius 1 --no-legend --out "$work/plain.png"
[[ $(size "$work/legend.png") == 48x70 ]] || { echo "map with legend is $(size "$work/legend.png")"; exit 1; }
[[ $(size "$work/plain.png") == 48x48 ]] || { echo "map without legend is $(size "$work/plain.png")"; exit 1; }
if "$tool" map 5 --center 0 0 --radius 999 --out "$work/x.png" 2>/dev/null; then echo "radius 999 accepted"; exit 1; fi
echo "heights and map pictures as described"
