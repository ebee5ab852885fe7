#!/usr/bin/env bash
# Screenshots of every screen, for looking at the art after a change:
#   tests/screens/shots.sh BUILD_DIR OUT_DIR
# Runs the headless script runner on a copy of BUILD_DIR/game and writes one
# PNG per screen into OUT_DIR (title, main menu, stage select with a locked
# card, play, pause, editor, the editor's mirrored pen, question and return
# from a test play, colour picker, editor help, target game,
# extra mode select, ending roll, options). Compare them with the last run's
# when the pictures change.
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/game/System" "$work/"
ln -s "$build/game/image.pack" "$work/image.pack"

shoot() {  # shoot NAME SCRIPT-LINES...
  local name=$1
  shift
  printf '%s\n' "$@" "shot $out/$name.png" > "$work/$name.script"
  "$build/bin/vrexion-script" --dir "$work" "$work/$name.script" > /dev/null
}

shoot title "until-mode 0 2000" "run 60"
shoot main_menu "until-mode 0 2000" "run 60" "tap RETURN" "until-mode 1 60" "run 40"
# Stage 1 unlocked, the cursor moved onto the locked stage 2.
shoot stage_select_locked "mode 1" "run 1" "set menu_state 6" "set fade_level 0" "run 2" "until-mode 2 60" "run 60" "tap RIGHT" "run 40"
shoot play "set stage_index 0" "set stage_step 0" "set saved_stock 11" "mode 3" "run 120" "mouse 400 600" "tap Z" "run 20" "tap X" "run 30"
shoot pause "set stage_index 0" "set stage_step 0" "set saved_stock 11" "mode 3" "run 120" "tap SPACE" "run 5"
shoot editor "mode -2" "run 60" "mouse 500 400" "run 2"
shoot editor_page2 "mode -2" "run 60" "mouse 720 16" "run 2" "press LEFT" "run 1" "release LEFT" "run 5" "mouse 500 400" "run 2"
shoot editor_help "mode -2" "run 60" "down SPACE" "run 2"
# A block drawn with the mirrored pen, then the way to the main menu asks.
shoot editor_mirror "mode -2" "run 60" "tap M" "run 1" "mouse 74 106" "press LEFT" "run 1" "release LEFT" "run 1" "mouse 500 400" "run 2"
shoot editor_question "mode -2" "run 60" "mouse 74 106" "press LEFT" "run 1" "release LEFT" "run 1" "mouse 150 10" "press LEFT" "run 1" "release LEFT" "run 3"
shoot editor_after_test_play "mode -2" "run 60" "mouse 74 106" "press LEFT" "run 1" "release LEFT" "run 1" "tap T" "until-mode 3 100" "run 60" "tap Z" "run 10" "tap SPACE" "run 1" "tap RETURN" "until-mode -2 200" "run 60"
shoot colour_picker "mode -2" "run 60" "mouse 900 16" "run 2" "press LEFT" "run 1" "release LEFT" "run 20"
shoot extra_select "mode 5" "run 80"
shoot target_game "set save.target_game_best_level 3" "mode 5" "run 80" "tap LEFT" "run 2" "tap RETURN" "until-mode 6 100" "run 80" "tap Z" "run 40"
shoot ending_roll "set ending_state 1" "mode 4" "run 1200"
shoot options "until-mode 0 2000" "run 60" "tap RIGHT" "run 2" "tap RETURN" "run 10"
echo "screenshots in $out"
