#!/usr/bin/env bash
# The browser's pass times against the native build's, in one run (build
# both first: ./build.sh build and ./build.sh web; tests/web has the npm
# packages). Native and the browser's engine under node: the stage tool's
# autoplay drawing and reading every frame, stage 1 and a stage of bombs;
# then the page in headless Chromium (pass_times.mjs): the title, stage 1
# and the same bomb chain.
#   bench/web/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native="$root/build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A player's stage of bombs: stage 1's layout with every block but its
# lowest kind (N0, which must be cleared) a bomb.
"$native/bin/vrexion-stage" decompile "$native/game/System/Data_01.vrex" |
  sed -e 's/^kind .*/kind 0/' -e '/^grid/,$ s/N[1-9]/BO/g' > "$work/bombs.txt"
"$native/bin/vrexion-stage" compile "$work/bombs.txt" "$work/bombs.vrex"
cd "$native/game"
for stage in System/Data_01.vrex "$work/bombs.vrex"; do
  echo "native  $(basename "$stage"): $("$native/bin/vrexion-stage" autoplay --read-frames --max-passes 3000 "$stage" 2>&1 || true)"
  echo "wasm    $(basename "$stage"): $(node --no-experimental-fetch "$root/build-wasm/bin/vrexion-stage.js" autoplay --read-frames --max-passes 3000 "$stage" 2>&1 || true)"
done
node "$root/bench/web/pass_times.mjs" "$root/build-web" "$work/bombs.vrex"
