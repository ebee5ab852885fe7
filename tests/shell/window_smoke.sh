#!/usr/bin/env bash
# Starts the real game window under Xvfb: it must be titled "Vrexion Ver 1.1",
# show non-black pixels once focused, and end with status 0 on Escape.
set -u
game_bin="$1"
game_dir_src="$2"
for tool in Xvfb xdotool xwd; do
  command -v "$tool" > /dev/null || { echo "missing $tool"; exit 1; }
done

work=$(mktemp -d)
trap 'kill $game_pid $xvfb_pid 2> /dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/System"
[ -e "$game_dir_src/image" ] && ln -s "$game_dir_src/image" "$work/image"
[ -e "$game_dir_src/image.pack" ] && ln -s "$game_dir_src/image.pack" "$work/image.pack"

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; xdotool getmouselocation > /dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && SDL_AUDIODRIVER=dummy exec "$game_bin") > "$work/game.log" 2>&1 &
game_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Vrexion Ver 1\.1$' 2> /dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled 'Vrexion Ver 1.1'"; cat "$work/game.log"; exit 1; }
# No window manager under Xvfb: focus the window by hand, since the game
# waits while its window is inactive.
xdotool windowfocus --sync "$window" 2> /dev/null || xdotool windowfocus "$window"

lit=0
for _ in $(seq 50); do
  sleep 0.2
  # Count non-zero bytes in the window's picture (after the xwd header).
  lit=$(xwd -silent -id "$window" | tail -c +4096 | tr -d '\000' | wc -c)
  [ "$lit" -gt 100 ] && break
done
[ "$lit" -gt 100 ] || { echo "the window stayed black"; cat "$work/game.log"; exit 1; }

xdotool windowfocus --sync "$window" 2> /dev/null; xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
for _ in $(seq 50); do
  kill -0 "$game_pid" 2> /dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2> /dev/null; then echo "Escape did not end the game"; exit 1; fi
wait "$game_pid"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/game.log"; exit 1; }
echo "window smoke test passed"
