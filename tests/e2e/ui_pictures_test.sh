#!/usr/bin/env bash
# ui_pictures_test.sh OAKSTONE PICTURE_CHECK UI_BOX [OAKSTONE FLAGS...]
# Draws the same frame through desktop GL and through OpenGL ES, each with a fresh data
# folder, and checks that each path's own build of the UI renderer started, that the
# interface shows in UI_BOX (a box of picture_check's not-sky) on both, and that the ES
# picture matches the desktop one. Run under a display that offers both kinds of context
# (xvfb-run). Mesa also runs the desktop renderer on an ES context, so the log line is
# what shows the ES build was the one used. Both runs make their chunks on the main thread:
# with workers, which far chunks are built two frames after start-up depends on the
# workers' timing, and the two pictures would differ there.
set -euo pipefail
oakstone=$1 check=$2 box=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${OAK_KEEP_SCREENSHOT:-}

shoot() {  # NAME RENDERER-NAME [FLAGS...]
  local name=$1 renderer=$2
  shift 2
  "$oakstone" --data-dir "$work/$name" --screenshot "$work/$name.png" --log-level debug --threads 0 "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  grep -q "UI renderer: the $renderer build" "$work/$name.log" ||
    { echo "the $name run did not start the $renderer UI renderer:" >&2; cat "$work/$name.log" >&2; exit 1; }
  if [[ -n "$keep" ]]; then cp "$work/$name.png" "$keep.$name.png"; fi
}

shoot desktop "desktop GL" "$@"
shoot es "OpenGL ES 3" --gles "$@"
"$check" "$work/desktop.png" "not-sky=$box"
"$check" "$work/es.png" "not-sky=$box" "matches=$work/desktop.png" not-flat
