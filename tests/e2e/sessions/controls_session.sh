#!/usr/bin/env bash
# controls_session.sh OAKSTONE PICTURE_CHECK: in the game scene, tapping a hotbar slot moves
# the selection marker; a double tap on the jump arrow starts flying, holding it makes the
# player rise, another double tap brings the player down again; the minus button removes
# the block underfoot and the plus button places the selected slot's block (both read back
# from the world's change file); F1 hides the controls and brings them back.
source "$(dirname "$0")/session_lib.sh"

# Slot i sits at x = 400 + 60 i, y 678; the marker's left edge is a white line 32 px
# left of the slot's centre.
marker_at() { echo "bright=$((400 + 60 * $1 - 33)),660,4,36,20,100"; }
no_marker_at() { echo "bright=$((400 + 60 * $1 - 33)),660,4,36,0,5"; }
# The world between the controls; the pause button; the hotbar row.
view=300,100,500,300
pause_box=1192,24,64,64
hotbar_box=370,650,540,56

# The block id of the last record in the world's change files (4-byte records x, y, z, id).
last_change_id() {
  local file
  file=$(ls "$data"/Worlds/Controls/R.*.bin 2>/dev/null | head -n 1)
  [[ -n $file ]] || { echo none; return; }
  od -An -tu1 -j $(($(stat -c %s "$file") - 1)) "$file" | tr -d ' '
}
wait_change() {
  local deadline=$((SECONDS + 10))
  until [[ $(last_change_id) == "$1" ]]; do
    ((SECONDS < deadline)) || fail "the last change holds block $(last_change_id), not $1"
    sleep 0.1
  done
}

start_game --scene Game --world Controls --seed 4242
wait_log "Start-up finished"
wait_picture hotbar "$(marker_at 0)" "$(no_marker_at 6)"
tap 760 678   # slot 6: glowstone
wait_picture hotbar-6 "$(marker_at 6)" "$(no_marker_at 0)"

# A long pull down on the right stick turns the view as far down as it goes: the ground
# under the player, the same on any machine.
drag 1090 530 1090 600 1.5
wait_still standing

# Two taps within half a second switch flying on or off. On a loaded machine a slow frame
# can stretch the two presses past the half second; the player has then only jumped and
# come back to where it was, so the double tap may be tried again.
double_tap_jump() {
  local name=$1
  shift
  for attempt in 1 2 3; do
    xdotool mousemove 1090 330 mousedown 1 sleep 0.12 mouseup 1 sleep 0.1 mousedown 1 sleep 0.12 mouseup 1
    wait_still "$name"
    "$region" "$work/$name.png" "$@" 2>/dev/null && return 0
  done
  fail "three double taps did not switch flying ($name)"
}
double_tap_jump hover "changed=$work/standing.png,$view,20,100"   # flying: hovers off the ground
xdotool mousedown 1
sleep 1
xdotool mouseup 1
wait_still risen
"$region" "$work/risen.png" "changed=$work/hover.png,$view,20,100" || fail "holding the jump arrow did not raise the player"
double_tap_jump landed "changed=$work/standing.png,$view,0,2"    # walking: back on the ground

tap 880 560   # minus: remove the block under the player, who drops into its place
wait_change 255
wait_log "Playing sound of type"
wait_still dug
tap 880 430   # plus: the selected slot's block, placed on the floor of the hole
wait_change 11
wait_still placed

xdotool mousemove 640 200 key F1
wait_picture hidden "changed=$work/placed.png,$pause_box,50,100" "changed=$work/placed.png,$hotbar_box,30,100"
xdotool key F1
wait_picture shown "changed=$work/placed.png,$pause_box,0,2" "changed=$work/placed.png,$hotbar_box,0,2"
stop_game
echo "controls session passed"
