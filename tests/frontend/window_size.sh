#!/usr/bin/env bash
# The window-size option in the real window: the options screen changes it
# for the next start only, and each start opens the window at the size the
# save file asks for (0: 1024 x 768, 1: 800 x 600, 2: 640 x 480).
set -u
game_bin=$(realpath "$1")
. "$(dirname "$0")/../support/xvfb_game.sh"
need_tools Xvfb xdotool xwininfo
make_work_folder
start_xvfb

size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# Held long enough to be seen by at least one 25 ms pass.
press() {
  xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.15
}

option_in_file() { od -An -t d4 -j 1728 -N 4 "$work/System/Data_00.ppt" | tr -d ' '; }

fail=0
expect() {
  if [ "$2" != "$3" ]; then echo "$1: got $2, expected $3"; fail=1; else echo "$1: $2"; fi
}

# No save file: the default size. Walk to the options screen and step the
# window size once. Without its jingle the logo closes after 42 passes and
# the title's fades take 42 more, during which keys do nothing; under Xvfb
# on a busy machine a pass can take far longer than 25 ms, so when the
# walk came too early (nothing written) start again and wait longer.
written=""
for wait in 5 10 20 40; do
  start_game
  expect "first start" "$(size)" "1024x768"
  sleep "$wait"
  press Right
  press Return
  sleep 0.3
  press Up
  press Up
  press Return
  sleep 0.5
  if [ -f "$work/System/Data_00.ppt" ]; then written=1; break; fi
  echo "nothing written after waiting $wait s; trying again"
  stop_game
done
[ -n "$written" ] || { echo "the options screen was never reached"; exit 1; }
expect "option written" "$(option_in_file)" "1"
expect "size after the change, same run" "$(size)" "1024x768"
stop_game

start_game
expect "next start" "$(size)" "800x600"
stop_game

# A third size straight from the save file.
printf '\002\000\000\000' | dd of="$work/System/Data_00.ppt" bs=1 seek=1728 conv=notrunc status=none
start_game
expect "option 2" "$(size)" "640x480"
stop_game

[ "$fail" -eq 0 ] && echo "window size test passed"
exit $fail
