#!/usr/bin/env bash
# screenshot_test.sh OAKSTONE PICTURE_CHECK "CHECKS" [OAKSTONE FLAGS...]
# Starts the game with a fresh data folder, lets it draw a few frames, writes the last
# one as a PNG and runs the picture checks on it. The caller chooses the display
# (xvfb-run, or SDL_VIDEODRIVER=offscreen).
set -euo pipefail
oakstone=$1 check=$2 checks=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot=${OAK_KEEP_SCREENSHOT:-$work/out.png}
frames=(--frames 5)
for arg in "$@"; do [[ "$arg" == --frames ]] && frames=(); done
"$oakstone" --data-dir "$work/data" "${frames[@]}" --screenshot "$shot" "$@"
[[ -s "$shot" ]] || { echo "no screenshot was written" >&2; exit 1; }
# shellcheck disable=SC2086
"$check" "$shot" $checks
