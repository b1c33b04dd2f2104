#!/usr/bin/env bash
# same_picture_test.sh OAKSTONE PICTURE_CHECK [OAKSTONE FLAGS...]
# Draws fixed cameras with chunk meshes in the full vertex format, drawn whole, and in the
# packed format with the directions that face away skipped, and requires the two pictures
# of each camera to be the same. The world is seeded, with a closed room lit by glowstone
# and a cube of leaves written into its change files, so every camera sees what it names.
#
# Tolerance: every channel within 1 of the full picture, but on at most 1 pixel in 5,000
# (184 of 1280 x 720), and no 8 x 8 block differing by over 16 on average. Both paths place
# the same integer corners, so coverage and depth are the same; but the tint reaches the
# fragment shader as bytes / 255 computed on the CPU instead of the driver's conversion of
# normalised bytes, and the light as an exact integer instead of a normalised byte times
# 255, which moves a colour lying on a rounding edge by one step. And where two faces meet
# at exactly the same depth along an edge (a block's side seen through the leaves beside
# it), the pixels on that edge show whichever face was drawn first, and the packed path
# draws a chunk's faces by direction instead of in the mesh's order.
set -euo pipefail
oakstone=$1 check=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
world="$work/data/Worlds/Same"
mkdir -p "$world"
printf '{"name":"Same","seed":12345}' >"$world/Info.json"

# One change record: chunk-local x, y, z and the block id, a byte each.
record() { printf "\\x$(printf %02x "$1")\\x$(printf %02x "$2")\\x$(printf %02x "$3")\\x$(printf %02x "$4")"; }
readonly AIR=255 GLOWSTONE=11 LEAVES=128

# Chunk (2, 2): a closed room, x and z 1..14, y 20..26, glowstone in the floor.
{
  for ((x = 1; x <= 14; ++x)); do for ((z = 1; z <= 14; ++z)); do for ((y = 20; y <= 26; ++y)); do
    record $x $y $z $AIR
  done; done; done
  for spot in "3 19 4" "11 19 4" "3 19 11" "11 19 12" "7 26 8"; do
    read -r x y z <<<"$spot"
    record "$x" "$y" "$z" $GLOWSTONE
  done
} >"$world/R.2.2.bin"
# Chunk (0, -2): a 5 x 5 x 5 cube of leaves in the air around the last camera.
{
  for ((x = 6; x <= 10; ++x)); do for ((z = 6; z <= 10; ++z)); do for ((y = 100; y <= 104; ++y)); do
    record $x $y $z $LEAVES
  done; done; done
} >"$world/R.0.-2.bin"

# name: X Y Z YAW PITCH
cameras=(
  "hillside:-4 82 -6 40 12"
  "cave:40.5 22.5 33.5 20 10"
  "down:8 140 8 0 90"
  "sky:8 96 8 0 -60"
  "leaves:8.5 102.5 -23.5 30 10"
)
failed=0
# The two pictures of a camera must show the same chunks: without workers, which chunks the
# frames after start-up add does not depend on how fast the workers were.
for entry in "${cameras[@]}"; do
  name=${entry%%:*}
  read -r -a pose <<<"${entry#*:}"
  for format in full packed; do
    "$oakstone" --data-dir "$work/data" --world Same --scene Game --after-startup --frames 2 --render-distance 8 --threads 0 \
      --camera "${pose[@]}" --vertex-format $format --screenshot "$work/$name-$format.png" "$@"
    [[ -s "$work/$name-$format.png" ]] || { echo "$name: no $format picture" >&2; exit 1; }
  done
  if [[ -n "${OAK_KEEP_PICTURES:-}" ]]; then cp "$work/$name-full.png" "$work/$name-packed.png" "$OAK_KEEP_PICTURES/"; fi
  echo -n "$name: " >&2
  "$check" "$work/$name-packed.png" not-flat "same=$work/$name-full.png,184" || failed=1
done
exit $failed
