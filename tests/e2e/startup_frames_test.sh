#!/usr/bin/env bash
# startup_frames_test.sh OAKSTONE PICTURE_CHECK
# Start-up in a window draws only some of its frames, yet every frame runs the loading
# screen: a picture taken at a frame of the start-up still shows the loading map partly
# lit, the percentage under it and the dark panel. Run under a display (xvfb-run).
set -euo pipefail
oakstone=$1 check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=40
"$oakstone" --data-dir "$work/data" --log-level debug --scene Game --world Loading --seed 12345 --frames $frames \
  --screenshot "$work/loading.png" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
if grep -q "Start-up finished" "$work/log"; then
  echo "start-up ended within $frames frames; the picture is not of the loading screen" >&2
  exit 1
fi
"$check" "$work/loading.png" size=1280x720 bright=480,180,320,320,2,98 bright=590,530,100,40,1,100 \
  bright=0,600,1280,120,0,0.5
line=$(grep -o "Start-up frames drawn: [0-9]* of [0-9]*" "$work/log") ||
  { echo "no count of the start-up's drawn frames in the log" >&2; cat "$work/log"; exit 1; }
read -r drawn all < <(sed 's/.*drawn: \([0-9]*\) of \([0-9]*\)/\1 \2/' <<<"$line")
echo "$line"
((all == frames)) || { echo "start-up ran $all frames, not $frames" >&2; exit 1; }
# A frame of start-up lasts far less than the interval between drawn frames, so some are
# left undrawn; the first and the picture's frame always are drawn.
((drawn >= 2 && drawn < all)) || { echo "start-up drew $drawn of its $all frames" >&2; exit 1; }
