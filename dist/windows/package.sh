#!/usr/bin/env bash
# Puts the Windows game folder together and packs it twice: as a zip to
# unpack anywhere (a portable game) and as an installer.
#   dist/windows/package.sh BUILD_DIR HOST_GAME_DIR VERSION
# BUILD_DIR holds the cross-built programs in bin/; HOST_GAME_DIR is the
# host build's game folder (image.pack, System/Data_NN.vrex, sets/).
set -euo pipefail
build="${1:?usage: package.sh BUILD_DIR HOST_GAME_DIR VERSION}"
host_game="${2:?}"
version="${3:?}"
here="$(cd "$(dirname "$0")" && pwd)"
font=/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf

folder="$build/Vrexion"
rm -rf "$folder"
mkdir -p "$folder/System" "$folder/fonts"
cp "$build"/bin/vrexion.exe "$build"/bin/vrexion-script.exe "$build"/bin/vrexion-pack.exe \
   "$build"/bin/vrexion-stage.exe "$host_game/image.pack" "$folder/"
for number in $(seq -w 1 99) 100; do
  cp "$host_game/System/Data_$number.vrex" "$folder/System/"
done
# The shipped stage sets, each folder as the build made it.
cp -r "$host_game/sets" "$folder/sets"
cp "$font" "$folder/fonts/"
sed "s/@VERSION@/$version/" "$here/README.txt" | sed 's/$/\r/' > "$folder/README.txt"
sed 's/$/\r/' "$here/../../LICENSE" > "$folder/LICENSE.txt"
# The libraries' and the font's notices, with the MinGW-w64 runtime linked
# into every program (its C runtime and threads, GCC's libstdc++ and libgcc).
"$here/../notices.sh" "$folder/NOTICES.txt.unix" mingw-w64-x86-64-dev gcc-mingw-w64-base
sed 's/$/\r/' "$folder/NOTICES.txt.unix" > "$folder/NOTICES.txt"
rm "$folder/NOTICES.txt.unix"

# What the uninstaller removes: exactly the files installed, so that the
# player's records (System/Data_00.ppt, settings, kept replays, stages)
# stay behind.
{
  (cd "$folder" && find . -type f | sort | sed 's|^\./||; s|/|\\|g') |
    while read -r file; do echo "  Delete \"\$INSTDIR\\$file\""; done
  echo "  Delete \"\$INSTDIR\\uninstall.exe\""
  (cd "$folder" && find sets -depth -type d | sort -r | sed 's|/|\\|g') |
    while read -r dir; do echo "  RMDir \"\$INSTDIR\\$dir\""; done
  echo "  RMDir \"\$INSTDIR\\fonts\""
  echo "  RMDir \"\$INSTDIR\\System\""
  echo "  RMDir \"\$INSTDIR\""
} > "$build/uninstall_files.nsh"

rm -f "$build/Vrexion-win64.zip"
(cd "$build" && zip -q -r -X Vrexion-win64.zip Vrexion)
makensis -V2 -DVERSION="$version" -DICON="$build/dist/vrexion.ico" -DSOURCE_DIR="$folder" -DUNINSTALL_LIST="$build/uninstall_files.nsh" \
  -DOUT_FILE="$build/Vrexion-win64-setup.exe" "$here/installer.nsi"
