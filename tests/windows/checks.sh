# The tests of tests/windows/run.sh, one function each, sourced by it after
# `win`, `host`, `root`, `work` and DISPLAY are set. Each prints why it
# failed and returns non-zero.

game_folder="$win/Vrexion"
mkdir -p "$work/bin"

# A Linux command that runs a Windows console program under Wine, with the
# Windows line ends turned back into Linux ones, so that the scripts written
# for the Linux tools read its output unchanged.
wine_tool() {  # wine_tool NAME EXE
  cat > "$work/bin/$1" <<EOF
#!/usr/bin/env bash
set -o pipefail
wine "$2" "\$@" | tr -d '\r'
EOF
  chmod +x "$work/bin/$1"
}
wine_tool vrexion-stage "$game_folder/vrexion-stage.exe"
wine_tool vrexion-script "$game_folder/vrexion-script.exe"

# A game folder of its own for a test: the zip's folder, unpacked.
unpack_game() {  # unpack_game DIR
  mkdir -p "$1"
  (cd "$1" && unzip -q "$win/Vrexion-win64.zip")
}

# The path as a Windows program names it ("Z:\tmp\...").
windows_path() { winepath -w "$1" 2> /dev/null; }

# Every built-in stage autoplays to its row of docs/stages.md.
test_stage_rows() {
  local build="$work/stage_build"
  mkdir -p "$build/bin"
  unpack_game "$work/stages"
  ln -s "$work/stages/Vrexion" "$build/game"
  ln -s "$work/bin/vrexion-stage" "$build/bin/vrexion-stage"
  "$root/tests/stage/stage_table_all.sh" "$build"
}

# The committed replays end as they were recorded.
test_replays() {
  unpack_game "$work/replays"
  "$root/tests/stage/replays_check.sh" "$work/replays/Vrexion" "$work/bin/vrexion-stage" "$root/tests/replays"
}

# A stage file in a folder named in Japanese with accents: the editor saves
# it there through the save dialog and opens it again through the open
# dialog, and the stage tool reads it.
test_non_ascii_paths() {
  unpack_game "$work/names"
  local game="$work/names/Vrexion" folder="$work/names/ステージ_été"
  mkdir -p "$folder"
  # (A script's dialog path is one word: no spaces.)
  local stage="$folder/面の一_àü.vrex" stage_win
  stage_win=$(windows_path "$stage")
  # Palette block value 10 drawn into cell (0, 0), saved with the dialog.
  printf '%s\n' "mode -2" "run 55" \
    "mouse 874 266" "press LEFT" "run 1" "release LEFT" "run 1" \
    "mouse 42 42" "press LEFT" "run 1" "release LEFT" "run 1" \
    "dialog $stage_win" "mouse 840 710" "press LEFT" "run 1" "release LEFT" "run 1" > "$game/save.script"
  (cd "$game" && "$work/bin/vrexion-script" save.script) || { echo "saving: the script failed"; return 1; }
  [ -f "$stage" ] || { echo "no stage file at $stage"; ls -la "$folder"; return 1; }
  [ "$(stat -c %s "$stage")" -eq 8076 ] || { echo "the saved stage file has $(stat -c %s "$stage") bytes"; return 1; }
  [ "$(od -An -td4 -N4 "$stage" | tr -d ' ')" -eq 10 ] || { echo "cell (0, 0) was not saved"; return 1; }
  # Opened in a fresh editor: the dump shows the block.
  printf '%s\n' "mode -2" "run 55" "dialog $stage_win" "mouse 920 710" "press LEFT" "run 1" "release LEFT" "run 1" \
    "dump opened.json" > "$game/open.script"
  (cd "$game" && "$work/bin/vrexion-script" open.script) || { echo "opening: the script failed"; return 1; }
  jq -e '.game_mode == -2 and .grid[0] == 10' "$game/opened.json" > /dev/null ||
    { echo "the opened stage is not the saved one:"; head -c 600 "$game/opened.json"; return 1; }
  # The stage tool compiles to and reads from such a path too.
  local compiled="$folder/コンパイル_ñ.vrex"
  "$work/bin/vrexion-stage" compile "$(windows_path "$root/stages/stage001.txt")" "$(windows_path "$compiled")" &&
    "$work/bin/vrexion-stage" info "$(windows_path "$compiled")" | grep -q '^required ' ||
    { echo "the stage tool cannot compile to or read $compiled"; return 1; }
  cmp "$compiled" "$host/game/System/Data_01.vrex" || { echo "stage 1 compiled differently"; return 1; }
}

# Two copies in one game folder: the first holds the player's folder; the
# second plays, says that it does not save, ends with status 5 and writes
# nothing; once the first has gone, a copy saves as ever.
test_two_copies() {
  unpack_game "$work/copies"
  local game="$work/copies/Vrexion"
  printf '%s\n' "run 2" "set save.ball_stock 42" "run 100000000" > "$game/first.script"
  printf '%s\n' "run 2" "set save.ball_stock 7" "close" "run 1" > "$game/second.script"
  (cd "$game" && exec wine vrexion-script.exe first.script > "$work/copies/first.log" 2>&1) &
  local first=$!
  # The first copy takes the folder while it starts.
  for _ in $(seq 1 120); do
    [ -e "$game/System/vrexion.lock" ] && break
    sleep 0.5
  done
  [ -e "$game/System/vrexion.lock" ] || { echo "the first copy never held the folder"; cat "$work/copies/first.log"; return 1; }
  local status=0
  (cd "$game" && "$work/bin/vrexion-script" second.script) > "$work/copies/second.log" 2>&1 || status=$?
  kill "$first" 2> /dev/null
  wineserver -k 2> /dev/null
  wait "$first" 2> /dev/null
  [ "$status" -eq 5 ] || { echo "the second copy ended with $status"; cat "$work/copies/second.log"; return 1; }
  grep -q "another copy of the game is running" "$work/copies/second.log" ||
    { echo "the second copy did not say so:"; cat "$work/copies/second.log"; return 1; }
  [ ! -e "$game/System/Data_00.ppt" ] || { echo "the second copy wrote the save record"; return 1; }
  # The lock goes with the first copy's process.
  [ ! -e "$game/System/vrexion.lock" ] || { echo "the lock outlived its copy"; return 1; }
  (cd "$game" && "$work/bin/vrexion-script" second.script) > "$work/copies/alone.log" 2>&1 ||
    { echo "alone, the copy failed:"; cat "$work/copies/alone.log"; return 1; }
  [ "$(stat -c %s "$game/System/Data_00.ppt" 2> /dev/null)" = 1776 ] || { echo "alone, no record was saved"; return 1; }
}

# The shipped stage set is found in the zip's sets folder (the folder listed
# through Windows' own calls), opened from the set list and its first stage
# played from its stage select.
test_sets() {
  unpack_game "$work/sets"
  local game="$work/sets/Vrexion"
  printf '%s\n' "mode 5" "run 40" "tap UP" "run 20" "tap Z" "until-mode 8 200" "run 30" "tap Z" \
    "until-mode 2 200" "run 60" "tap Z" "until-mode 3 200" "run 10" "dump sets.json" > "$game/sets.script"
  (cd "$game" && "$work/bin/vrexion-script" sets.script) > "$work/sets/sets.log" 2>&1 ||
    { echo "the set was not reached and played:"; cat "$work/sets/sets.log"; return 1; }
  jq -e '.sets.chosen_set == 0 and .play.stage_source == 5' "$game/sets.json" > /dev/null ||
    { echo "not a stage of the shipped set in play:"; jq -c '.sets, .play.stage_source' "$game/sets.json"; return 1; }
}

# ---- the window game --------------------------------------------------------
game_pid=""
window=""

# Starts a window program under Wine from an unrelated folder and waits for
# its window; the game's output goes to `$work/LOG_NAME-game.log`.
start_window_game() {  # start_window_game EXE LOG_NAME [ENV...]
  local exe="$1" log="$work/$2-game.log"
  shift 2
  (cd "$work" && exec env "$@" wine "$exe") > "$log" 2>&1 &
  game_pid=$!
  find_window "Vrexion Ver 1\\.1"
}

# Waits (a minute at most: Wine's first start of a program is slow) for the
# window titled like `$1` to be shown and focuses it: with no window manager
# the game waits while its window is inactive. Only a mapped window counts
# (Wine makes it before it shows it, and focusing it then fails), and a
# loaded machine may show it late: the search and the focus are tried again.
find_window() {
  window_title=$1
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1)
    if [ -n "$window" ] && timeout 5 xdotool windowfocus --sync "$window" 2> /dev/null; then return 0; fi
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window titled '$1'"; return 1; }
  echo "the window titled '$1' could not be focused"
  return 1
}

# Waits up to `seconds` until the window's picture has more than `min`
# non-zero bytes: past the boot logo, the title fills it. A window that went
# away (Wine may replace the first one it showed) is looked for again.
wait_until_lit() {  # wait_until_lit MIN SECONDS
  local lit=0
  for _ in $(seq $(($2 * 5))); do
    sleep 0.2
    if ! xdotool getwindowname "$window" > /dev/null 2>&1; then
      window=$(xdotool search --onlyvisible --name "^$window_title\$" 2> /dev/null | head -n 1)
      [ -n "$window" ] || continue
      timeout 5 xdotool windowfocus --sync "$window" 2> /dev/null || true
    fi
    lit=$(xwd -silent -id "$window" 2> /dev/null | tail -c +4096 | tr -d '\000' | wc -c)
    [ "$lit" -gt "$1" ] && return 0
  done
  echo "the window stayed dark ($lit lit bytes)"
  return 1
}

press() {  # press KEY: down and up, as a player would
  xdotool windowfocus --sync "$window" 2> /dev/null
  xdotool keydown "$1"
  sleep 0.2
  xdotool keyup "$1"
}

# Escape ends the game by itself, with status 0.
stop_window_game() {
  press Escape
  for _ in $(seq 100); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2> /dev/null; then echo "Escape did not end the game"; return 1; fi
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || { echo "exit status $status"; return 1; }
}

shoot_window() {  # shoot_window OUT.png
  xwd -silent -id "$window" | xwdtopnm 2> /dev/null | pnmtopng > "$1"
}

# Linux's title, from its script runner: the same frame the window shows
# once the title has faded in.
linux_title_shot() {  # linux_title_shot OUT.png
  local dir="$work/linux_game"
  mkdir -p "$dir/System"
  ln -s "$host/game/image.pack" "$dir/image.pack"
  printf '%s\n' "until-mode 0 2000" "run 60" "shot $1" > "$dir/title.script"
  "$host/bin/vrexion-script" --dir "$dir" "$dir/title.script" > /dev/null
}

# A ball was fired in a stage: the record's stock (offset 404) is below its
# starting 11.
played_stage_1() {  # played_stage_1 SAVE_RECORD
  local stock
  stock=$(od -An -td4 -j404 -N4 "$1" | tr -d ' ')
  [ "$stock" -lt 11 ] || { echo "no ball was fired: the stock is $stock"; return 1; }
}

# The zip's game started from another folder: the title as on Linux, keys
# reach stage 1, Escape writes the save record into the game's own System
# folder (a portable game), and with no sound card the game plays on after
# saying so once.
test_window_game() {
  unpack_game "$work/window"
  local game="$work/window/Vrexion"
  linux_title_shot "$work/title-linux.png" || return 1
  start_window_game "$game/vrexion.exe" window_game || { cat "$work/window_game-game.log"; return 1; }
  wait_until_lit 2000000 30 || { cat "$work/window_game-game.log"; return 1; }
  sleep 3
  shoot_window "$work/title-windows.png"
  # Title, main menu (its drum turned two steps down, from the editor to
  # the stage select), stage select, stage 1, each after its fade; a ball
  # fired there takes one from the stock of 11. Fades and the drum's turn
  # count passes, which a loaded machine runs late: each key waits for them.
  for key in Return Down Down Return Return; do
    press "$key"
    sleep 3.5
  done
  press z
  sleep 1
  shoot_window "$work/stage1-windows.png"
  stop_window_game || { cat "$work/window_game-game.log"; return 1; }
  [ -n "${VREXION_WINDOWS_SHOTS:-}" ] && cp "$work"/*-linux.png "$work"/*-windows.png "$VREXION_WINDOWS_SHOTS"/

  # Pixel for pixel the same, but for the START button, whose glow pulses,
  # and the frame-rate read-out, which counts the window's real passes.
  local differing
  for shot in title-linux title-windows; do
    /usr/bin/convert "$work/$shot.png" -fill black -draw "rectangle 150,420 462,532" \
      -draw "rectangle 930,740 1023,767" "$work/$shot-still.png"
  done
  differing=$(compare -metric AE "$work/title-linux-still.png" "$work/title-windows-still.png" null: 2>&1)
  echo "title: $differing pixels differ from Linux's"
  [ "$differing" = 0 ] || { echo "the title differs from Linux's"; return 1; }
  local save="$game/System/Data_00.ppt"
  [ -f "$save" ] && [ "$(stat -c %s "$save")" -eq 1776 ] ||
    { echo "no save record in the game's System folder"; cat "$work/window_game-game.log"; return 1; }
  played_stage_1 "$save" || { cat "$work/window_game-game.log"; return 1; }
  [ "$(grep -c 'no audio device' "$work/window_game-game.log")" -eq 1 ] ||
    { echo "the missing sound device was not told once:"; cat "$work/window_game-game.log"; return 1; }
}

# With SDL's disk audio driver the mixed sound goes to a file: past the
# boot logo the title's music must be in it (S16 stereo at 44.1 kHz; at
# least two seconds of samples that are not silence).
test_music() {
  unpack_game "$work/music"
  local game="$work/music/Vrexion" raw="$work/music.raw"
  start_window_game "$game/vrexion.exe" music SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$raw")" ||
    { cat "$work/music-game.log"; return 1; }
  wait_until_lit 2000000 30 || { cat "$work/music-game.log"; return 1; }
  sleep 5
  stop_window_game || { cat "$work/music-game.log"; return 1; }
  [ -f "$raw" ] || { echo "no sound written to $raw"; cat "$work/music-game.log"; return 1; }
  local loud
  loud=$(od -An -v -td2 -w2 "$raw" | awk '$1 > 256 || $1 < -256 { n++ } END { print n + 0 }')
  echo "$loud of $(($(stat -c %s "$raw") / 2)) samples are above -42 dB"
  [ "$loud" -gt $((2 * 2 * 44100)) ] || { echo "the music is not in the sound output"; return 1; }
  ! grep -q 'no audio device' "$work/music-game.log" || { echo "the disk driver did not open"; return 1; }
}

# The installer installs silently for the player alone, the installed game
# starts from its Start-menu folder's target, and the uninstaller removes
# the game but leaves the player's records.
test_installer() {
  wine "$win/Vrexion-win64-setup.exe" /S || { echo "the installer failed"; return 1; }
  local exe folder
  exe=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/Vrexion/vrexion.exe' | head -n 1)
  [ -n "$exe" ] || { echo "vrexion.exe is not in %LOCALAPPDATA%\\Programs\\Vrexion"; return 1; }
  folder=$(dirname "$exe")
  find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/Vrexion.lnk' | grep -q . ||
    { echo "no Start-menu entry"; return 1; }
  ! find "$WINEPREFIX/drive_c/users" -path '*/Desktop/Vrexion.lnk' | grep -q . ||
    { echo "a desktop shortcut nobody asked for"; return 1; }
  [ -f "$folder/System/Data_100.vrex" ] && [ -f "$folder/fonts/VL-Gothic-Regular.ttf" ] &&
    [ -f "$folder/NOTICES.txt" ] && [ -f "$folder/LICENSE.txt" ] || { echo "files missing"; ls -R "$folder"; return 1; }

  start_window_game "$exe" installed || { cat "$work/installed-game.log"; return 1; }
  wait_until_lit 2000000 30 || { cat "$work/installed-game.log"; return 1; }
  # Every stage unlocked (F1 and F12 together), so quitting writes the record.
  for _ in 1 2 3 4 5 6; do
    xdotool keydown --delay 0 F1+F12; sleep 0.2; xdotool keyup --delay 0 F1+F12; sleep 0.1
  done
  stop_window_game || { cat "$work/installed-game.log"; return 1; }
  [ -f "$folder/System/Data_00.ppt" ] || { echo "the installed game saved no record"; return 1; }

  wine "$folder/uninstall.exe" /S
  # The uninstaller runs on from a copy of itself: wait for it.
  for _ in $(seq 150); do [ -e "$folder/vrexion.exe" ] || break; sleep 0.2; done
  wineserver -w
  local left
  left=$(cd "$folder" && find . -type f | sort | tr '\n' ' ')
  [ "$left" = "./System/Data_00.ppt " ] || { echo "after uninstalling, the folder holds: $left"; return 1; }
  ! find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/Vrexion.lnk' | grep -q . ||
    { echo "the Start-menu entry stayed"; return 1; }
}
