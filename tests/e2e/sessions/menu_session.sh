#!/usr/bin/env bash
# menu_session.sh OAKSTONE PICTURE_CHECK: the menu shows a landscape behind it (lit ground in
# the lower half, where the sky gradient alone would be), the landscape turns (a later
# picture differs from an earlier one below the menu's panel), and the menu writes nothing:
# no world, no file in the data folder.
source "$(dirname "$0")/session_lib.sh"

start_game --scene Menu
wait_log "Menu backdrop shown"
wait_picture landscape lit-lower
# The band between the Play button and the page buttons shows only the landscape.
wait_picture turned "changed=$work/landscape.png,0,500,1280,100,20,100"
stop_game
files=$(find "$data" -type f 2>/dev/null)
[[ -z $files ]] || fail "the menu wrote to the data folder: $files"
[[ ! -e $data/Worlds ]] || fail "the menu made a worlds folder"
echo "menu session passed"
