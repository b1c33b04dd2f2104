#!/usr/bin/env bash
# Without a display and without --headless the game must say so, point at --headless
# and exit with code 1.
set -uo pipefail
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" --data-dir "$data" 2>&1)
rc=$?
[[ $rc -eq 1 ]] || { echo "exit code $rc, expected 1: $out" >&2; exit 1; }
grep -q -- "--headless" <<<"$out" || { echo "no hint at --headless: $out" >&2; exit 1; }
grep -qi "no display" <<<"$out" || { echo "does not say the display is missing: $out" >&2; exit 1; }
