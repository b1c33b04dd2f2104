#!/usr/bin/env bash
# A new world asked to pick its seed keeps the seed it picked: the second start of the
# same world reads it back from Info.json instead of generating new terrain.
set -euo pipefail
oakstone=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
info="$work/data/Worlds/Kept/Info.json"
"$oakstone" --headless --scene Game --frames 3 --data-dir "$work/data" --world Kept --seed 0
first=$(cat "$info")
[[ "$first" =~ ^\{\"name\":\"Kept\",\"seed\":(-?[0-9]+)\}$ ]] || { echo "unexpected Info.json: $first" >&2; exit 1; }
seed=${BASH_REMATCH[1]}
[[ "$seed" != 0 ]] || { echo "the picked seed was not stored" >&2; exit 1; }
"$oakstone" --headless --scene Game --frames 3 --data-dir "$work/data" --world Kept --seed 0
second=$(cat "$info")
[[ "$first" == "$second" ]] || { echo "Info.json changed on the second start: $first -> $second" >&2; exit 1; }
echo "world kept seed $seed"
