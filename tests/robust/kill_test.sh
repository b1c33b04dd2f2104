#!/usr/bin/env bash
# kill_test.sh OAKSTONE CHANGE_LOG_CHECK [ROUNDS]
# A headless session edits a block every few frames and is killed with SIGKILL at a random
# moment, ROUNDS times over the same world. After every kill each edit the session had
# accepted (journalled) must be in the chunk change files, in order, and the world must
# start again; at the end a clean run must open it.
set -euo pipefail
oakstone=$1 check=$2 rounds=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null
cat >"$work/script" <<SCRIPT
edit-every 3
journal $work/journal
SCRIPT
world="$work/data/Worlds/Kill"
: >"$work/journal"
run=(env OAK_TEST_SCRIPT="$work/script" "$oakstone" --headless --scene Game --data-dir "$work/data" --world Kill --seed 777)
for ((round = 1; round <= rounds; ++round)); do
  before=$(wc -l <"$work/journal")
  "${run[@]}" >"$work/round.log" 2>&1 &
  pid=$!
  # Once the session edits (after start-up, however long a busy machine takes for it) the
  # kill lands anywhere in the next three seconds.
  for ((i = 0; i < 600 && $(wc -l <"$work/journal") == before; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", r / 32768 * 3 }')"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "round $round: the game ended before the kill" >&2
    cat "$work/round.log" >&2
    exit 1
  fi
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  after=$(wc -l <"$work/journal")
  echo "round $round: killed after $((after - before)) accepted edits"
  # One edit per round may sit in a file without its journal line (killed between the two).
  "$check" "$world" "$work/journal" "$round"
done
"$oakstone" --headless --scene Game --frames 30 --after-startup \
  --data-dir "$work/data" --world Kill --seed 777 >"$work/final.log" 2>&1 || { cat "$work/final.log" >&2; exit 1; }
# The clean run removes what the kills left half-written: nothing temporary may remain.
"$check" "$world" "$work/journal" "$rounds" --none-left
echo "$rounds kills survived"
