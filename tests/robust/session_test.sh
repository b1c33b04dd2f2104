#!/usr/bin/env bash
# session_test.sh OAKSTONE FRAMES [CHANGE_LOG_CHECK]
# One headless session of FRAMES frames after start-up that edits a block every 5 frames;
# it must end cleanly (under the sanitizers: no report, no leak) with every accepted edit in
# the world's change files.
set -euo pipefail
oakstone=$1 frames=$2 check=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null
: >"$work/journal"
printf 'edit-every 5\njournal %s\npool-check\nreport %s\n' "$work/journal" "$work/report" >"$work/script"
OAK_TEST_SCRIPT="$work/script" "$oakstone" --headless --scene Game --frames "$frames" --after-startup \
  --data-dir "$work/data" --world Session --seed 4242 >"$work/log" 2>&1 || { tail -n 40 "$work/log" >&2; exit 1; }
accepted=$(awk '$1 == "edits_accepted" { print $2 }' "$work/report")
(( accepted > 0 )) || { echo "session: no edit was accepted" >&2; exit 1; }
(( $(awk '$1 == "pool_violations" { print $2 }' "$work/report") == 0 )) || { echo "session: chunk pool out of step" >&2; exit 1; }
# Each journalled edit's chunk file must hold it.
if [[ -n "$check" ]]; then "$check" "$work/data/Worlds/Session" "$work/journal" 0; fi
echo "session: $frames frames, $accepted edits accepted"
