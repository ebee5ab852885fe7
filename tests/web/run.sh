#!/usr/bin/env bash
# The browser build's tests, after ./build.sh web:
# 1. the stage tool built for the browser's engine (wasm, under node)
#    autoplays every built-in stage to the rows of docs/stages.md and plays
#    the committed replays to their recorded ends: the same game as on the
#    desktop;
# 2. the page in headless Chromium (page.test.mjs), with the desktop's
#    title screenshot to compare against.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
wasm="$root/build-wasm"
native="$root/build"
start=$SECONDS

# The node build of the stage tool stands where the scripts look for a
# build's tool, beside the native build's game folder.
node_build=$(mktemp -d)
trap 'rm -rf "$node_build"' EXIT
mkdir -p "$node_build/bin"
printf '#!/bin/sh\nexec node --no-experimental-fetch "%s" "$@"\n' "$wasm/bin/vrexion-stage.js" > "$node_build/bin/vrexion-stage"
chmod +x "$node_build/bin/vrexion-stage"
ln -s "$native/game" "$node_build/game"
"$root/tests/stage/stage_table_all.sh" "$node_build"
"$root/tests/stage/replays_check.sh" "$native/game" "$node_build/bin/vrexion-stage" "$root/tests/replays"
echo "web: the stage tool on node: $((SECONDS - start)) s"

# The desktop's title, as tests/screens/shots.sh takes it.
shots="$node_build/shots"
mkdir -p "$shots"
work="$node_build/title"
mkdir -p "$work"
cp -r "$native/game/System" "$work/"
ln -s "$native/game/image.pack" "$work/image.pack"
printf 'until-mode 0 2000\nrun 60\nshot %s/title.png\n' "$shots" > "$work/title.script"
"$native/bin/vrexion-script" --dir "$work" "$work/title.script" > /dev/null

cd "$root/tests/web"
[ -d node_modules ] || npm ci --no-audit --no-fund
export VREXION_DESKTOP_TITLE="$shots/title.png" VREXION_WEB_OUT="${VREXION_WEB_OUT:-$node_build}"
node --test --test-concurrency=1 page.test.mjs
echo "web: all browser tests: $((SECONDS - start)) s"
