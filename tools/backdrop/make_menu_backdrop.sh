#!/usr/bin/env bash
# make_menu_backdrop.sh OAKSTONE [OUT]: makes the landscape behind the menu with the game's
# own 360-degree capture: a fixed seed, the free camera 16 blocks above the hills at the
# origin, the world built to render distance 12, then all directions around the camera,
# scaled to 3072 x 1536 and stored as a JPEG (the menu magnifies it, so finer detail would
# only cost memory). The world is made in a temporary data folder that is removed again.
# Needs a display (run it under xvfb-run) and ImageMagick. The result is committed as
# assets/textures/menu_backdrop.jpg; run this again only to change the picture.
set -euo pipefail
oakstone=$1
out=${2:-$(dirname "$0")/../../assets/textures/menu_backdrop.jpg}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$oakstone" --data-dir "$work/data" --scene Game --world Backdrop --seed 1234 --free-camera \
  --camera 8 92 8 0 0 --render-distance 12 --after-startup --frames 2 --panorama "$work/panorama.png"
convert "$work/panorama.png" -resize 3072x1536 -quality 85 -strip "$out"
echo "wrote $out"
