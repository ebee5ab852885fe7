#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, checks every installed file
# as a desktop and a packager would, then starts the installed game under
# Xvfb with its home in a temporary folder: it finds its data through its
# own location, shows the title screen and keeps its save record in
# $XDG_DATA_HOME/vrexion.
set -u
build_dir="$1"
app_id="$2"
game_bin=""
. "$(dirname "$0")/../support/xvfb_game.sh"
need_tools Xvfb xdotool xwd desktop-file-validate appstreamcli
make_work_folder
fail() { echo "FAIL: $*"; exit 1; }

prefix=/usr/local
DESTDIR="$work/dest" cmake --install "$build_dir" --prefix "$prefix" > "$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "cmake --install"; }
root="$work/dest$prefix"
game_bin="$root/bin/vrexion"

# Files in their places; the data is read-only input, no loose pictures.
for f in bin/vrexion bin/vrexion-script bin/vrexion-pack bin/vrexion-stage; do
  [ -x "$root/$f" ] || fail "$f not installed"
done
[ -f "$root/share/vrexion/image.pack" ] || fail "no image.pack"
[ ! -e "$root/share/vrexion/image" ] || fail "loose image folder installed"
[ ! -e "$root/share/vrexion/System/Data_00.ppt" ] || fail "a save record installed"
for n in 01 02 50 99 100; do
  [ -f "$root/share/vrexion/System/Data_$n.vrex" ] || fail "no Data_$n.vrex"
done
stages=$(ls "$root/share/vrexion/System" | wc -l)
[ "$stages" -eq 100 ] || fail "$stages files in share/vrexion/System"

desktop="$root/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx "StartupWMClass=$app_id" "$desktop" || fail "StartupWMClass"
grep -qx "Icon=$app_id" "$desktop" || fail "Icon"
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<project_license>MIT</project_license>" "$root/share/metainfo/$app_id.metainfo.xml" || fail "licence"
cmp -s "$root/share/doc/vrexion/LICENSE" "$(dirname "$0")/../../LICENSE" || fail "LICENSE not installed"
for notice in "MIT License" "SDL2_mixer" "FreeType" "libjpeg-turbo" "VL Gothic"; do
  grep -q "$notice" "$root/share/doc/vrexion/NOTICES.txt" || fail "NOTICES.txt lacks $notice"
done

# Each icon has its size (PNG width and height from the IHDR chunk).
for size in 16 32 48 64 128 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -f "$icon" ] || fail "no $size px icon"
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  [ "$w" -eq "$size" ] && [ "$h" -eq "$size" ] || fail "$size px icon is $w x $h"
done
grep -q "<svg" "$root/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "no SVG icon"

man_page="$root/share/man/man6/vrexion.6"
[ -f "$man_page" ] || fail "no man page"
if command -v groff > /dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$man_page" 2>&1)
  [ -z "$warnings" ] || fail "man page: $warnings"
fi

# The command line, before any window is opened.
"$game_bin" --help > "$work/help.txt" 2>&1 || fail "--help status"
grep -q -- "--data DIR" "$work/help.txt" || fail "--help text"
"$game_bin" --version | grep -qx "vrexion [0-9.]*" || fail "--version"
"$game_bin" --no-such-option > "$work/bad.out" 2> "$work/bad.err"
[ $? -eq 2 ] && [ ! -s "$work/bad.out" ] && grep -q "usage" "$work/bad.err" || fail "unknown option"
mkdir -p "$work/empty"
"$game_bin" --data "$work/empty" > "$work/nodata.out" 2>&1
[ $? -eq 1 ] && [ "$(wc -l < "$work/nodata.out")" -eq 1 ] && grep -q "image.pack" "$work/nodata.out" \
  || { cat "$work/nodata.out"; fail "--data without the game's files"; }

# The installed game with a fresh home, started from an unrelated folder.
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$HOME"
start_xvfb
start_game
xdotool search --class "^$app_id\$" | grep -qx "$window" || fail "window class is not $app_id"

# The title screen fills the window with pictures (past the boot logo).
wait_until_lit 2000000 20 || { cat "$work/game.log"; fail "no title screen ($lit lit bytes)"; }
[ -n "${VREXION_INSTALL_SHOT:-}" ] && xwd -silent -id "$window" > "$VREXION_INSTALL_SHOT"
[ ! -e "$XDG_DATA_HOME/vrexion" ] || fail "user folder made before anything changed"

# Unlock every stage (F1 and F12 first seen down in the same pass: sent
# with no delay between the two events, and tried a few times, as a busy
# machine may still let a pass start between them), then Escape: quitting
# stores the changed record in the player's folder, created private.
for _ in 1 2 3 4 5 6; do
  xdotool keydown --delay 0 F1+F12; sleep 0.2; xdotool keyup --delay 0 F1+F12; sleep 0.1
done
stop_game
[ "$game_status" -eq 0 ] || { cat "$work/game.log"; fail "exit status $game_status"; }
save="$XDG_DATA_HOME/vrexion/System/Data_00.ppt"
[ -f "$save" ] || { cat "$work/game.log"; fail "no save record in $XDG_DATA_HOME/vrexion"; }
[ "$(stat -c %s "$save")" -eq 1776 ] || fail "save record size"
[ "$(od -An -td4 -j396 -N4 "$save" | tr -d ' ')" -eq 1 ] || fail "stage 100 not unlocked in the save"
for d in "$XDG_DATA_HOME/vrexion" "$XDG_DATA_HOME/vrexion/System"; do
  [ "$(stat -c %a "$d")" = 700 ] || fail "$d is not private"
done
[ ! -e "$root/share/vrexion/System/Data_00.ppt" ] || fail "saved into the data folder"
echo "install test passed"
