#!/usr/bin/env bash
# screens_session.sh OAKSTONE PICTURE_CHECK: a first start clicked through from the privacy
# panel, the splash and the menu (a new world's name and seed typed in) into the game; the
# loading map while the world is built; in the game the pause panel's walking slider
# dragged, the panel closed (which stores the value), the world left for the menu and
# started again, where the panel shows the stored value.
source "$(dirname "$0")/session_lib.sh"

walking_speed() { sed -n 's/.*"WalkingSpeed": *\([0-9.]*\).*/\1/p' "$data/preferences.json"; }
# The walking slider's knob: 3000 sits near x 600, the dragged value near x 800.
knob_at() { echo "bright=$(($1 - 15)),222,30,36,30,100"; }
no_knob_at() { echo "bright=$(($1 - 15)),222,30,36,0,5"; }
play_visible="bright=600,430,80,30,3,100"

# drag_knob X0 X1 Y: holds the knob and moves it in four steps, each time until the picture
# shows the knob under the pointer. The interface reads the pointer once a frame, so on a
# slow frame a release could come before the frame that sees the last move.
drag_knob() {
  local x0=$1 x1=$2 y=$3 i x
  xdotool mousemove "$x0" "$y"
  sleep 0.05
  xdotool mousedown 1
  for i in 1 2 3 4; do
    x=$((x0 + (x1 - x0) * i / 4))
    xdotool mousemove "$x" "$y"
    wait_picture "pause-drag-$i" "$(knob_at "$x")"
  done
  xdotool mouseup 1
}

start_game
wait_picture agreement "bright=770,558,80,24,3,100"   # the "Agree" label
tap 810 570
wait_log "Loading scene SplashLandScape"
wait_log "Loading scene Menu" 1 20
wait_picture menu "$play_visible"

tap 640 255   # world name field, holding "World"
sleep 0.3
xdotool key --delay 200 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 200 "Session"
tap 640 318   # seed field
xdotool type --delay 200 "4242"
sleep 0.3
tap 640 445   # Play
wait_log "Loading scene Game"

# While the world is built: the map is partly white on its black square, the percentage
# shows under it, the rest of the panel is dark. A screenshot races the start-up here, which
# can be over before one catches the map between its first and last chunks; the picture
# the game itself takes in the middle of a start-up (startup_frames_test.sh) is the check
# that always sees it, so this one only reports a miss.
loading=0 shots=0
until grep -q "Start-up finished" "$log"; do
  alive
  shot loading
  ((++shots))
  if "$region" "$work/loading.png" bright=480,180,320,320,2,98 bright=590,530,100,40,1,100 \
      bright=0,600,1280,120,0,0.5 2>/dev/null; then
    loading=1
    break
  fi
done
((loading)) || echo "note: start-up ended before a screenshot showed the loading map ($shots taken)"
wait_log "Start-up finished"
[[ -f $data/Worlds/Session/Info.json ]] || fail "no world Session; worlds: $(ls "$data/Worlds")"
info=$(cat "$data/Worlds/Session/Info.json")
[[ $info == '{"name":"Session","seed":4242}' ]] || fail "unexpected Info.json: $info"

wait_still game
tap 1224 56   # pause button
wait_picture pause "$(knob_at 600)"
[[ $(walking_speed) == 3000* ]] || fail "first walking force is $(walking_speed), not 3000"
drag_knob 600 800 240
wait_picture pause-dragged "$(knob_at 800)" "$(no_knob_at 600)"
tap 490 530   # Resume: hiding the panel stores the sliders
wait_picture resumed "$(no_knob_at 800)"
deadline=$((SECONDS + 10))
until [[ $(walking_speed) != 3000* ]]; do
  ((SECONDS < deadline)) || fail "preferences.json still holds WalkingSpeed $(walking_speed)"
  sleep 0.1
done
stored=$(walking_speed)
awk -v v="$stored" 'BEGIN { exit !(v > 6000 && v < 9000) }' || fail "dragged walking force is $stored"

tap 1224 56
wait_picture pause-again "$(knob_at 800)"
tap 790 530   # Leave world
wait_log "Loading scene Menu" 2
[[ $(cat "$data/last_world.txt") == Session ]] || fail "last_world.txt holds '$(cat "$data/last_world.txt")'"
wait_picture menu-again "$play_visible"
tap 640 445
wait_log "Start-up finished" 2
wait_still game-again
tap 1224 56
wait_picture pause-kept "$(knob_at 800)" "$(no_knob_at 600)"
[[ $(walking_speed) == "$stored" ]] || fail "WalkingSpeed changed from $stored to $(walking_speed)"
stop_game
echo "screens session passed; walking force kept at $stored"
