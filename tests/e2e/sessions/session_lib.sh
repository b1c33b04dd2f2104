#!/usr/bin/env bash
# Sourced by the session scripts: OAKSTONE PICTURE_CHECK are the first two arguments.
# Starts the real game in the current X display with a fresh data folder and drives its
# window with xdotool. Every wait polls for a condition (a log line, a file, a picture)
# with a deadline, so a slow software renderer only makes a session longer.
# OAK_KEEP_SESSION=DIR keeps the screenshots, the log and the data folder in DIR/<script>.
set -euo pipefail
oakstone=$1 region=$2
work=$(mktemp -d)
log=$work/game.log
data=$work/data
game_pid=

cleanup() {
  local status=$?
  if [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null; then
    kill -TERM "$game_pid"
    wait "$game_pid" 2>/dev/null || true
  fi
  local keep=${OAK_KEEP_SESSION:+$OAK_KEEP_SESSION/$(basename "$0" .sh)}
  if [[ -n $keep ]]; then mkdir -p "$keep" && cp -r "$work"/. "$keep"; fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null || true
  echo "--- last lines of the game's log:" >&2
  grep -v "Generating structure" "$log" | tail -n 15 >&2 || true
  exit 1
}

start_game() {
  "$oakstone" --data-dir "$data" --log-level debug "$@" >"$log" 2>&1 &
  game_pid=$!
}

# Ends the game the way a desktop session does (SIGTERM: it saves and quits) and expects
# a clean exit.
stop_game() {
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=
  [[ $status == 0 ]] || fail "the game exited with status $status"
}

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended early"; }

# wait_log TEXT [COUNT [SECONDS]]: until the log holds TEXT at least COUNT times.
wait_log() {
  local text=$1 count=${2:-1} deadline=$((SECONDS + ${3:-45}))
  while (($(grep -c -F -- "$text" "$log" || true) < count)); do
    alive
    ((SECONDS < deadline)) || fail "no '$text' (x$count) in the log in time"
    sleep 0.1
  done
}

shot() { import -window root "$work/$1.png"; }

# wait_picture NAME RULE...: screenshots NAME.png until the region rules hold.
wait_picture() {
  local name=$1 deadline=$((SECONDS + 30))
  shift
  until shot "$name" && "$region" "$work/$name.png" "$@" 2>"$work/$name.why"; do
    alive
    ((SECONDS < deadline)) || fail "$name: $(cat "$work/$name.why")"
    sleep 0.2
  done
}

# wait_still NAME: screenshots until two in a row are the same (the view has settled).
wait_still() {
  local name=$1 deadline=$((SECONDS + 30))
  shot "$name"
  while :; do
    sleep 0.3
    shot "$name.next"
    "$region" "$work/$name.png" "changed=$work/$name.next.png,0,0,1280,720,0,0.1" 2>/dev/null && return 0
    alive
    ((SECONDS < deadline)) || fail "$name: the view did not settle"
    mv "$work/$name.next.png" "$work/$name.png"
  done
}

# A press long enough that even a slow frame sees the pointer down.
tap() {
  xdotool mousemove "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep "${3:-0.25}"
  xdotool mouseup 1
}

# drag X0 Y0 X1 Y1 [SECONDS]: press, move in steps, hold at the end, release.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  local i
  for i in 1 2 3 4; do
    sleep 0.1
    xdotool mousemove $(($1 + ($3 - $1) * i / 4)) $(($2 + ($4 - $2) * i / 4))
  done
  sleep "${5:-0.3}"
  xdotool mouseup 1
}

# wait_file PATH: until PATH exists and is not empty.
wait_file() {
  local deadline=$((SECONDS + 20))
  until [[ -s $1 ]]; do
    ((SECONDS < deadline)) || fail "no file $1"
    sleep 0.1
  done
}

# The window is the screen's size and sits at its origin, so canvas units are pixels:
# a point `(dx, dy)` from the centre anchor (y upward) is (640 + dx, 360 - dy).
