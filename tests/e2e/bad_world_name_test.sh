#!/usr/bin/env bash
# A world name the menu would refuse is refused on the command line too: the message says
# why, the exit code is 2, and nothing is made in the data folder. A good name still starts.
set -uo pipefail
oakstone=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for name in "" " " "  " " Mine" "Mine " "Mine."; do
  out=$("$oakstone" --headless --frames 1 --data-dir "$data" --world "$name" 2>&1)
  rc=$?
  [[ $rc -eq 2 ]] || { echo "--world '$name': exit code $rc, expected 2: $out" >&2; exit 1; }
  grep -q "World name" <<<"$out" || { echo "--world '$name': no world-name message: $out" >&2; exit 1; }
  [[ -z $(ls -A "$data") ]] || { echo "--world '$name' left: $(ls -A "$data")" >&2; exit 1; }
done
"$oakstone" --headless --frames 1 --data-dir "$data" --scene Game --world "My world.v2" >/dev/null 2>&1 ||
  { echo "a good name did not start" >&2; exit 1; }
[[ -f "$data/Worlds/My world.v2/Info.json" ]] || { echo "no world 'My world.v2': $(ls -R "$data")" >&2; exit 1; }
