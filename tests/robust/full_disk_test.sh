#!/usr/bin/env bash
# full_disk_test.sh OAKSTONE CHANGE_LOG_CHECK
# The data folder is a small tmpfs. A session edits blocks while it is first full, then
# read-only: each failed write gives a warning in the log, the game goes on editing, and
# once the folder takes writes again every edit accepted meanwhile reaches the disk by the
# end of the session. Needs root for the mount; exits 77 (skipped) without it.
set -euo pipefail
oakstone=$1 check=$2
work=$(mktemp -d)
data="$work/data"
mkdir -p "$data"
cleanup() {
  [[ -n "${pid:-}" ]] && kill -9 "$pid" 2>/dev/null || true
  mountpoint -q "$data" && umount "$data"
  rm -rf "$work"
}
trap cleanup EXIT
if [[ $(id -u) -ne 0 ]] || ! mount -t tmpfs -o size=256k tmpfs "$data" 2>/dev/null; then
  echo "full_disk_test: needs root and a tmpfs mount; skipped"
  exit 77
fi
export ALSOFT_DRIVERS=null
world="$data/Worlds/Full"
"$oakstone" --headless --scene Game --frames 5 --after-startup --data-dir "$data" --world Full --seed 99 >/dev/null 2>&1
: >"$work/journal"
printf 'edit-every 3\njournal %s\n' "$work/journal" >"$work/script"

# Waits until the journal holds at least $1 lines, or fails after 60 s.
wait_for_edits() {
  for ((i = 0; i < 600; ++i)); do
    (( $(wc -l <"$work/journal") >= $1 )) && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game stopped" >&2; cat "$work/game.log" >&2; exit 1; }
    sleep 0.1
  done
  echo "no edits within 60 s" >&2
  exit 1
}

# $1 = what is done to the folder, $2 = what undoes it.
phase() {
  eval "$1"
  OAK_TEST_SCRIPT="$work/script" "$oakstone" --headless --scene Game --data-dir "$data" --world Full --seed 99 \
    >"$work/game.log" 2>&1 &
  pid=$!
  local start
  start=$(wc -l <"$work/journal")
  wait_for_edits $((start + 20))
  grep -q "kept in memory only" "$work/game.log" || { echo "no warning for the failed writes" >&2; cat "$work/game.log" >&2; exit 1; }
  if "$check" "$world" "$work/journal" 0 >/dev/null 2>&1; then
    echo "the edits reached the disk although it took no writes" >&2
    exit 1
  fi
  eval "$2"
  # The next change written to a chunk puts its whole list on disk, the missed records
  # included; chunks that get no further change are written by the save at quit.
  wait_for_edits $(($(wc -l <"$work/journal") + 10))
  kill -TERM "$pid"
  wait "$pid" || { echo "the game failed after the folder was writable again" >&2; cat "$work/game.log" >&2; exit 1; }
  pid=
  "$check" "$world" "$work/journal" 1 >/dev/null || { echo "the missed edits were not written by the next save" >&2; exit 1; }
  echo "$(grep -c "kept in memory only" "$work/game.log") failed writes warned of; $(($(wc -l <"$work/journal") - start)) edits accepted"
  "$check" "$world" "$work/journal" 0
}

phase 'dd if=/dev/zero of="$data/filler" bs=4k 2>/dev/null || true' 'rm -f "$data/filler"'
phase 'mount -o remount,ro "$data"' 'mount -o remount,rw "$data"'
echo "full and read-only data folder survived"
