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

# Runs the game scene for a few frames; a signal (exit code above 128) is a crash.
game() {
  local code=0
  "$oakstone" --headless --scene Game --frames "${frames:-5}" --data-dir "$work/data" "$@" >"$work/log" 2>&1 || code=$?
  (( code < 128 )) || fail "crashed with exit code $code on: $*"
}
expect_message() { grep -qF -- "$1" "$work/log" || fail "no message \"$1\""; }

# Hostile world names: refused before anything touches the disk, nothing made outside.
long=$(printf 'a%.0s' {1..101})
for name in "../escape" ".." "." "" "a/b" 'x\y' "$long" $'bad\x01name' $'new\nline' "/tmp/abs"; do
  rm -rf "$work/data"
  game --world "$name"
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
  game --world Broken
  expect_message "$world/Info.json"
  diff -r "$work/before" "$world" >/dev/null || fail "the world folder changed for Info.json '$info'"
  rm -rf "$work/before"
done
echo "broken world descriptions refused"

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
