#!/usr/bin/env bash
# bad_input_test.sh OAKSTONE
# Hostile world names, broken world descriptions and damaged chunk change files given to
# the real program: each gives a clear message, nothing crashes, and nothing of the world on
# disk is overwritten or lost.
set -euo pipefail
oakstone=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null
fail() { echo "bad_input_test: $*" >&2; [[ -f "$work/log" ]] && tail -n 20 "$work/log" >&2; exit 1; }

# Runs the game scene for a few frames; a signal (exit code above 128) is a crash, and so
# is a run past its deadline (a hang). The exit code is left in $code.
game() {
  code=0
  timeout 120 "$oakstone" --headless --scene Game --frames "${frames:-5}" --data-dir "$work/data" "$@" \
    >"$work/log" 2>&1 || code=$?
  (( code != 124 )) || fail "hung on: $*"
  (( code < 128 )) || fail "crashed with exit code $code on: $*"
}
# A world that cannot be opened ends a headless game with exit code 1 and its reason.
expect_refused() { (( code == 1 )) || fail "exit code $code, expected 1 for a world that cannot open: $*"; }
# A name the command line refuses is a usage error: exit code 2.
expect_usage_error() { (( code == 2 )) || fail "exit code $code, expected 2 for a refused name: $*"; }
expect_message() { grep -qF -- "$1" "$work/log" || fail "no message \"$1\""; }

# Hostile world names: refused before anything touches the disk, nothing made outside.
long=$(printf 'a%.0s' {1..101})
for name in "../escape" ".." "." "" "a/b" 'x\y' "$long" $'bad\x01name' $'new\nline' "/tmp/abs"; do
  rm -rf "$work/data"
  game --world "$name" --after-startup
  expect_usage_error "$name"
  expect_message "World name"
  [[ -z "$(ls -A "$work/data/Worlds" 2>/dev/null)" ]] || fail "a folder was made for the world name \"$name\""
  # The command line refuses the name before the data folder is even made.
  [[ "$(ls -A "$work")" == log ]] || fail "something was made for \"$name\": $(ls -A "$work")"
done
echo "hostile world names refused"

# Broken world descriptions: the message names the file, the world folder stays as it was.
world="$work/data/Worlds/Broken"
for info in '{broken' '{"name":"Broken"}' '{"name":"Broken","seed":4294967296}' '' '{"name":"Broken","seed":1e400}' '[1]'; do
  rm -rf "$work/data"
  mkdir -p "$world"
  printf '%s' "$info" >"$world/Info.json"
  printf '\1\144\1\3' >"$world/R.0.0.bin"
  cp -a "$world" "$work/before"
  game --world Broken --after-startup
  expect_refused "Info.json '$info'"
  expect_message "$world/Info.json"
  diff -r "$work/before" "$world" >/dev/null || fail "the world folder changed for Info.json '$info'"
  rm -rf "$work/before"
done
echo "broken world descriptions refused"

# A data folder where nothing can be made, and bad command-line values: refused, not run.
code=0
timeout 120 "$oakstone" --headless --scene Game --frames 5 --after-startup --data-dir /proc >"$work/log" 2>&1 ||
  code=$?
expect_refused "--data-dir /proc"
expect_message "could not be opened"
for args in "--data-dir=" "--camera nan 70 0 0 0" "--camera 0 inf 0 0 0" "--camera 2000000 70 0 0 0" \
            "--camera 0 70 -1048576 0 0"; do
  code=0
  # shellcheck disable=SC2086
  "$oakstone" --headless --scene Game --frames 5 --data-dir "$work/data" $args >"$work/log" 2>&1 || code=$?
  (( code == 2 )) || fail "exit code $code for $args, expected 2"
  [[ -s "$work/log" ]] || fail "no message for $args"
done
echo "unusable data folder and bad command-line values refused"

# Two games on one world: the second is refused by the world's name while the first runs;
# once the first is killed its lock file stays behind and blocks nobody.
rm -rf "$work/data"
printf 'edit-every 3\n' >"$work/script"
OAK_TEST_SCRIPT="$work/script" "$oakstone" --headless --scene Game --data-dir "$work/data" --world Shared --seed 9 \
  >"$work/first.log" 2>&1 &
first=$!
trap 'kill -9 $first 2>/dev/null || true; rm -rf "$work"' EXIT
for ((i = 0; i < 600; ++i)); do [[ -s "$work/data/Worlds/Shared/session.lock" ]] && break; sleep 0.1; done
[[ -s "$work/data/Worlds/Shared/session.lock" ]] || { kill -9 $first; fail "the first game never locked its world"; }
game --world Shared --after-startup
expect_refused "a second game on one world"
expect_message "World \"Shared\" is already open in another game (process $first)"
kill -9 $first
wait $first 2>/dev/null || true
frames=3 game --world Shared --after-startup
(( code == 0 )) || fail "a stale lock blocked the world (exit code $code)"
echo "a world open in another game refused, a dead game's lock ignored"

# Our files as FIFOs or links to endless devices: read neither, and the game does not hang;
# a chunk file that links outside the world is never written through.
rm -rf "$work/data"
frames=3 game --world Links --seed 5 --after-startup
rm -f "$work/data/preferences.json" "$work/data/services.json" "$work/data/last_world.txt"
mkfifo "$work/data/preferences.json"
ln -s /dev/zero "$work/data/services.json"
mkfifo "$work/data/last_world.txt"
printf '\1\144\1\3' >"$work/outside.bin"
cp "$work/outside.bin" "$work/outside.before"
ln -s "$work/outside.bin" "$work/data/Worlds/Links/R.0.0.bin"
ln -s /dev/zero "$work/data/Worlds/Links/R.-1.0.bin"
OAK_TEST_SCRIPT="$work/script" frames=60 game --world Links --seed 5 --after-startup
(( code == 0 )) || fail "exit code $code with linked and special files"
expect_message "not a regular file"
expect_message "symbolic link"
cmp -s "$work/outside.bin" "$work/outside.before" || fail "a change was written through a linked chunk file"
echo "links and special files neither followed nor waited on"

# A value beyond its slider's range is clamped on its own and the game steps on.
rm -rf "$work/data"
mkdir -p "$work/data"
printf '{"WalkingSpeed": 3e38, "RunningSpeed": 8000, "CameraSpeed": 1e30}' >"$work/data/preferences.json"
frames=120 game --world Prefs --seed 5 --after-startup
(( code == 0 )) || fail "exit code $code with out-of-range preferences"
expect_message '"WalkingSpeed" = 3e+38 is outside'
echo "out-of-range preferences clamped"

# Damaged chunk change files: a record outside the chunk, an unknown block id and a partial
# record are reported, the game plays on, and the files stay byte for byte while untouched.
# The four chunks around the origin get them, so the scripted edits near the camera land in one.
rm -rf "$work/data"
frames=3 game --world Damaged --seed 5 --after-startup
world="$work/data/Worlds/Damaged"
printf '\20\144\0\3\1\144\1\143\2\144\2\13\7\7\7' >"$work/damaged.bin"
damaged=(R.0.0.bin R.-1.0.bin R.0.-1.bin R.-1.-1.bin)
for file in "${damaged[@]}"; do cp "$work/damaged.bin" "$world/$file"; done
frames=30 game --world Damaged --seed 5 --after-startup
for message in "stray bytes" "outside the chunk" "unknown block id 99"; do expect_message "$message"; done
for file in "${damaged[@]}"; do
  cmp -s "$work/damaged.bin" "$world/$file" || fail "$file was rewritten by a session that did not edit it"
done
# Edits in those chunks keep every whole record, even those that could not be applied.
printf 'edit-every 3\n' >"$work/script"
OAK_TEST_SCRIPT="$work/script" frames=60 game --world Damaged --seed 5 --after-startup
edited=0
for file in "${damaged[@]}"; do
  cmp -s "$work/damaged.bin" "$world/$file" && continue
  size=$(stat -c %s "$world/$file")
  cmp -s -n 12 "$work/damaged.bin" "$world/$file" || fail "the old records of $file were not kept"
  (( size % 4 == 0 && size > 12 )) || fail "$file does not hold whole records after the old ones"
  edited=$((edited + 1))
done
(( edited > 0 )) || fail "no scripted edit reached a damaged chunk"
echo "damaged chunk change files survived ($edited edited)"
