#!/usr/bin/env bash
# screens_screenshots.sh OAKSTONE OUTDIR
# Writes a picture of each screen for the README once the app registers the screens'
# scenes: the agreement panel, the splash, the menu and the loading screen early in the
# game's start-up. Run under a display (xvfb-run -a -s "-screen 0 1280x720x24" ...).
# Each run gets a fresh data folder, so the menu proposes "World" and the loading map
# starts empty.
set -euo pipefail
oakstone=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() {
  local name=$1
  shift
  rm -rf "$work/data"
  "$oakstone" --data-dir "$work/data" --screenshot "$out/$name.png" "$@"
  [[ -s "$out/$name.png" ]] || { echo "no picture of $name" >&2; exit 1; }
}

shoot agreement --scene Agreement --frames 5
shoot splash --scene SplashLandScape --frames 5
shoot menu --scene Menu --frames 30
shoot loading --scene Game --frames 20 --world Screens --seed 12345
echo "pictures in $out"
