#!/usr/bin/env bash
# The real window under Xvfb (1280 x 1024) with a window manager: a 5 ms
# tap of F11 (shorter than a pass) switches to fullscreen and another one
# back, and a window resized to another shape keeps the 4:3 picture between
# bars (1200 x 600: an 800 x 600 picture, 200 columns of bars each side).
set -u
game_bin="$1"
game_dir_src="$2"
shots="${3:-}"  # optional folder for the PNGs of the screen
here="$(dirname "$0")"
. "$here/../support/xvfb_game.sh"
need_tools Xvfb xdotool xwd python3 openbox
make_work_folder "$game_dir_src"

# The lit box inside the game's own window (its frame left out): "W H X0
# Y0 X1 Y1" of the window's picture.
window_box() {
  xwd -silent -id "$window" > "$work/screen.xwd"
  python3 "$here/xwd_picture.py" "$work/screen.xwd"
}

tap_5ms() {
  xdotool windowfocus --sync "$window" 2> /dev/null
  xdotool keydown "$1"; sleep 0.005; xdotool keyup "$1"
}

start_xvfb
openbox --sm-disable > "$work/wm.log" 2>&1 &
wm_pid=$!
trap 'kill $wm_pid 2> /dev/null; cleanup' EXIT
sleep 1
game_args=--windowed start_game
wait_for_box windowed '[ "$x0" -gt 0 ] && [ "$x1" -lt 1280 ]'

tap_5ms F11
wait_for_box fullscreen '[ "$y0" -ge 32 ] && [ "$y0" -le 44 ] && [ "$y1" -gt 960 ] && [ "$y1" -le 992 ] && [ "$x1" -gt 1240 ]'
grep -q '^fullscreen = true$' "$work/System/settings.ini" || { echo "the tap was not kept"; exit 1; }
tap_5ms F11
wait_for_box windowed_again '[ "$x0" -gt 0 ] && [ "$y0" -gt 0 ] && [ "$x1" -lt 1280 ] && [ "$y1" -lt 1024 ]'

# Another shape: the picture keeps 4:3 in the middle of the window.
xdotool windowsize --sync "$window" 1200 600 2> /dev/null || xdotool windowsize "$window" 1200 600
box_source=window_box wait_for_box resized '[ "$w" -eq 1200 ] && [ "$h" -eq 600 ] && [ "$x0" -ge 196 ] && [ "$x0" -le 210 ] && [ "$x1" -ge 990 ] && [ "$x1" -le 1004 ]'

stop_game
[ "$game_status" -eq 0 ] || { echo "exit status $game_status"; cat "$work/game.log"; exit 1; }
echo "window input test passed"
