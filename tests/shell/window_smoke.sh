#!/usr/bin/env bash
# Starts the real game window under Xvfb: it must be titled "Vrexion Ver 1.1",
# show non-black pixels once focused, and end with status 0 on Escape, on
# SIGTERM and on SIGINT.
# Without a display it must end at once with a message.
set -u
game_bin="$1"
game_dir_src="$2"
. "$(dirname "$0")/../support/xvfb_game.sh"
need_tools Xvfb xdotool xwd
make_work_folder "$game_dir_src"

# With no display to reach, the game must say so and end, not run unseen.
(cd "$work" && env -u WAYLAND_DISPLAY DISPLAY=:none SDL_AUDIODRIVER=dummy timeout 20 "$game_bin") > "$work/nodisplay.log" 2>&1
status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || ! grep -q "no display" "$work/nodisplay.log"; then
  echo "without a display: status $status"; cat "$work/nodisplay.log"; exit 1
fi

start_xvfb
start_game

wait_until_lit 100 || { echo "the window stayed black"; cat "$work/game.log"; exit 1; }

stop_game
[ "$game_status" -eq 0 ] || { echo "exit status $game_status"; cat "$work/game.log"; exit 1; }

# SIGTERM and SIGINT end the game as its close box does: at once, status 0.
for signal in TERM INT; do
  start_game
  kill -"$signal" "$game_pid"
  for _ in $(seq 50); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2> /dev/null; then echo "SIG$signal did not end the game"; exit 1; fi
  wait "$game_pid"
  game_status=$?
  game_pid=""
  [ "$game_status" -eq 0 ] || { echo "SIG$signal: exit status $game_status"; cat "$work/game.log"; exit 1; }
done
echo "window smoke test passed"
