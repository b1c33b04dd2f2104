#!/usr/bin/env bash
# far_picture_test.sh OAKSTONE PICTURE_CHECK [OFFSET [OAKSTONE FLAGS...]]
# Draws the same camera motion twice: under a lattice of blocks hung in the sky near the
# origin, and under the same lattice OFFSET blocks away in x and z (default 1,000,000, near
# the world border), and requires each pair of pictures to be the same by the rules of the
# two-path picture test. The lattice stands far above any terrain and the camera looks up at
# it, so the two places differ only in their coordinates; its holes give the picture many
# edges against the sky, where a vertex moved by a fraction of a block shows at once.
#
# The camera's positions are multiples of 1/16 block, which a float holds exactly at either
# place: what the player sees there may differ from the origin only through the drawing.
# OFFSET must be a multiple of 16.
set -euo pipefail
oakstone=$1 check=$2 offset=${3:-1000000}
shift $(($# < 3 ? $# : 3))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
world="$work/data/Worlds/Far"
mkdir -p "$world"
printf '{"name":"Far","seed":12345}' >"$world/Info.json"

record() { printf "\\x$(printf %02x "$1")\\x$(printf %02x "$2")\\x$(printf %02x "$3")\\x$(printf %02x "$4")"; }
readonly STONE=3 PLANKS=10 GLOWSTONE=11 GRANITE=13

# A 14 x 14 slab at y 130 with every other cell left open, a glowing cross in it, and a few
# pillars hanging from it, all inside one chunk.
lattice() {
  for ((x = 1; x <= 14; ++x)); do for ((z = 1; z <= 14; ++z)); do
    if (((x + z) % 2 == 0)); then record $x 130 $z $PLANKS; fi
    if ((x == 7 || z == 7)); then record $x 131 $z $GLOWSTONE; fi
  done; done
  for spot in "3 3" "11 4" "5 10" "12 12"; do
    read -r x z <<<"$spot"
    for ((y = 124; y <= 129; ++y)); do record "$x" $y "$z" $((y % 2 ? STONE : GRANITE)); done
  done
}
far_chunk=$((1 + offset / 16))
lattice >"$world/R.1.1.bin"
lattice >"$world/R.$far_chunk.$far_chunk.bin"

# A short glide across the lattice, turning as it goes: X Z (in the lattice's chunk) Y YAW PITCH.
poses=(
  "4.25 2.5 121.75 20 -50"
  "4.5625 2.8125 121.8125 23.5 -48.5"
  "4.875 3.125 121.875 27 -47"
)
# Both pictures of a pose must show the same chunks: without workers, which chunks the
# frames after start-up add does not depend on how fast the workers were.
failed=0
for i in "${!poses[@]}"; do
  read -r x z y yaw pitch <<<"${poses[$i]}"
  for place in near far; do
    if [[ $place == far ]]; then shift_by=$offset; else shift_by=0; fi
    cx=$(awk -v a="$x" -v o="$shift_by" 'BEGIN { printf "%.4f", 16 + a + o }')
    cz=$(awk -v a="$z" -v o="$shift_by" 'BEGIN { printf "%.4f", 16 + a + o }')
    "$oakstone" --data-dir "$work/data" --world Far --scene Game --after-startup --frames 2 --render-distance 4 --threads 0 \
      --camera "$cx" "$y" "$cz" "$yaw" "$pitch" --screenshot "$work/$i-$place.png" "$@" >"$work/log" 2>&1 || {
      echo "pose $i $place: the game failed" >&2
      tail -n 20 "$work/log" >&2
      exit 1
    }
    [[ -s "$work/$i-$place.png" ]] || { echo "pose $i: no $place picture" >&2; exit 1; }
  done
  if [[ -n "${OAK_KEEP_PICTURES:-}" ]]; then cp "$work/$i-near.png" "$work/$i-far.png" "$OAK_KEEP_PICTURES/"; fi
  echo -n "pose $i: " >&2
  # The lattice is in sight, then the far picture must be the near one.
  "$check" "$work/$i-near.png" not-sky=0.2,0.3,0.45,0.55 && "$check" "$work/$i-far.png" "same=$work/$i-near.png,184" ||
    failed=1
done
exit $failed
