#!/usr/bin/env bash
# sound_session.sh OAKSTONE PICTURE_CHECK: the game scene with OpenAL Soft's wave writer as
# the output. The menu playlist plays during start-up, and removing a block plays its dig
# sound; both stretches of the written file must be audible.
source "$(dirname "$0")/session_lib.sh"

wave=$work/out.wav
printf '[general]\ndrivers=wave\nsample-type=int16\n[wave]\nfile=%s\n' "$wave" >"$work/alsoft.conf"
export ALSOFT_CONF=$work/alsoft.conf ALSOFT_DRIVERS=wave
frame_bytes=4   # 16-bit stereo
header=44

# rms FIRST_SAMPLE [COUNT]: RMS amplitude of a stretch of the written file.
rms() {
  sox "$wave" -n trim "${1}s" ${2:+"${2}s"} stat 2>&1 | sed -n 's/^RMS *amplitude: *//p'
}
audible() { awk -v v="$1" 'BEGIN { exit !(v > 0.005) }'; }

start_game --scene Game --world Sound --seed 4242
wait_log "Music started loading"
wait_log "Start-up finished"
wait_file "$wave"
startup_end=$((($(stat -c %s "$wave") - header) / frame_bytes))

drag 1090 530 1090 600 1.5
wait_still ground
before_dig=$((($(stat -c %s "$wave") - header) / frame_bytes))
tap 880 560   # minus: remove the block under the player
wait_log "Playing sound of type"
# The writer adds samples as the mixer runs: wait until a second and a half has been
# written after the removal, however slowly the machine runs the game.
rate=$(soxi -r "$wave")
deadline=$((SECONDS + 30))
until (((($(stat -c %s "$wave") - header) / frame_bytes - before_dig) > rate * 3 / 2)); do
  alive
  ((SECONDS < deadline)) || fail "the wave output stopped growing after the removal"
  sleep 0.1
done
stop_game

soxi "$wave" | grep -q "Channels *: 2" || fail "the wave output is not the expected stereo file"
music=$(rms 0 "$startup_end")
dig=$(rms "$before_dig")
audible "$music" || fail "silent during start-up (RMS $music)"
audible "$dig" || fail "silent after the removal (RMS $dig)"
echo "sound session passed: RMS $music during start-up, $dig after the removal ($(grep -o 'Playing sound of type.*' "$log"))"
