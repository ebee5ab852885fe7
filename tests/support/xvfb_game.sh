# Shared by the real-window tests: sourced after `game_bin` is set.
# Provides need_tools, make_work_folder (sets `work`, a temporary game
# directory removed at exit), start_xvfb, start_game (sets game_pid and
# window) and stop_game (Escape, then game_status holds the exit status).
work=""
xvfb_pid=""
game_pid=""
window=""
game_status=""

# Ends the test when one of the tools it needs is not installed.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" > /dev/null || { echo "missing $tool"; exit 1; }
  done
}

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  [ -n "$work" ] && rm -rf "$work"
}

# The temporary game directory, with an empty System/ and, when a game
# directory is given, its pictures and sounds linked in.
make_work_folder() {
  work=$(mktemp -d)
  trap cleanup EXIT
  mkdir -p "$work/System"
  if [ -n "${1:-}" ]; then
    if [ -e "$1/image" ]; then ln -s "$1/image" "$work/image"; fi
    if [ -e "$1/image.pack" ]; then ln -s "$1/image.pack" "$work/image.pack"; fi
  fi
}

# Xvfb picks a free display itself and writes its number to fd 3. Without
# -noreset the server resets whenever its last client leaves, and a game
# started during that reset finds no display.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
}

start_game() {
  (cd "$work" && SDL_AUDIODRIVER=dummy exec "$game_bin" ${game_args:-}) > "$work/game.log" 2>&1 &
  game_pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name '^Vrexion Ver 1\.1$' 2> /dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window titled 'Vrexion Ver 1.1'"; cat "$work/game.log"; exit 1; }
  # No window manager under Xvfb: the game waits while its window is
  # inactive, so focus it by hand.
  xdotool windowfocus --sync "$window" 2> /dev/null || xdotool windowfocus "$window"
}

# Waits up to `seconds` (default 10) until the window's picture has more
# than `min` non-zero bytes (after the xwd header); the count is left in
# `lit`. Returns 1 when it never does.
wait_until_lit() {
  local min="$1" tries=$(( ${2:-10} * 5 ))
  lit=0
  for _ in $(seq "$tries"); do
    sleep 0.2
    lit=$(xwd -silent -id "$window" | tail -c +4096 | tr -d '\000' | wc -c)
    [ "$lit" -gt "$min" ] && return 0
  done
  return 1
}

# Escape through the X test extension to the focused window; the game must
# end by itself.
stop_game() {
  xdotool windowfocus --sync "$window" 2> /dev/null
  xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
  for _ in $(seq 50); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2> /dev/null; then echo "Escape did not end the game"; exit 1; fi
  wait "$game_pid"
  game_status=$?
  game_pid=""
}

# The box of lit pixels on the whole screen: "W H X0 Y0 X1 Y1" (the
# caller's folder holds xwd_picture.py: `here`).
screen_box() {
  xwd -silent -root > "$work/screen.xwd"
  python3 "$here/xwd_picture.py" "$work/screen.xwd"
}

# Waits until the lit box satisfies the test in $2 (on w h x0 y0 x1 y1);
# keeps the picture as $shots/$1.png when `shots` names a folder. The box is
# the whole screen's, or what the command named by `box_source` prints
# (writing its picture to $work/screen.xwd as screen_box does).
wait_for_box() {
  local name="$1" test="$2" box=""
  for _ in $(seq 40); do
    sleep 0.5
    box=$("${box_source:-screen_box}") || { echo "$box"; exit 1; }
    read -r w h x0 y0 x1 y1 <<< "$box"
    if eval "$test"; then
      echo "$name: $box"
      [ -n "${shots:-}" ] && python3 "$here/xwd_picture.py" "$work/screen.xwd" "$shots/$name.png" > /dev/null
      return 0
    fi
  done
  echo "$name: lit box $box does not pass: $test"; cat "$work/game.log"; exit 1
}
