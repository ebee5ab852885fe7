#!/usr/bin/env bash
# The real window under Xvfb (1280 x 1024) with a window manager: --fullscreen fills the screen
# with the 4:3 picture (1280 x 960, black bars of 32 rows above and below)
# without changing the settings; F11 goes back to the 1024 x 768 window and
# keeps that choice in System/settings.ini.
set -u
game_bin="$1"
game_dir_src="$2"
shots="${3:-}"  # optional folder for the PNGs of the screen
here="$(dirname "$0")"
. "$here/../support/xvfb_game.sh"
need_tools Xvfb xdotool xwd python3 openbox
make_work_folder "$game_dir_src"

start_xvfb
# Fullscreen is the window manager's business: without one the X window
# keeps its size.
openbox --sm-disable > "$work/wm.log" 2>&1 &
wm_pid=$!
trap 'kill $wm_pid 2> /dev/null; cleanup' EXIT
sleep 1
game_args=--fullscreen start_game
# The overlay (5, 5) and the frame-rate read-out (bottom right) mark the
# picture's corners: scaled by 1.25 and moved down 32 rows.
wait_for_box fullscreen '[ "$y0" -ge 32 ] && [ "$y0" -le 44 ] && [ "$y1" -gt 960 ] && [ "$y1" -le 992 ] && [ "$x1" -gt 1240 ]'
[ -e "$work/System/settings.ini" ] && { echo "--fullscreen must not change the settings"; exit 1; }

# The game reads the keyboard once a pass: hold the key for a while.
xdotool windowfocus --sync "$window" 2> /dev/null
xdotool keydown F11; sleep 0.5; xdotool keyup F11
# Windowed again: a 1024 x 768 window (its frame drawn by the window
# manager) no longer covering the screen.
wait_for_box windowed '[ "$x0" -gt 0 ] && [ "$y0" -gt 0 ] && [ "$x1" -lt 1280 ] && [ "$y1" -lt 1024 ]'
# (Asked of every window with the title: the first one found need not be
# the one the window manager shows.)
geometry=$(xdotool search --name '^Vrexion Ver 1\.1$' getwindowgeometry %@ 2> /dev/null)
grep -q 'Geometry: 1024x768' <<< "$geometry" || { echo "$geometry"; exit 1; }
grep -q '^fullscreen = false$' "$work/System/settings.ini" || { echo "F11 not kept"; cat "$work/System/settings.ini"; exit 1; }

stop_game
[ "$game_status" -eq 0 ] || { echo "exit status $game_status"; cat "$work/game.log"; exit 1; }
echo "fullscreen window test passed"
