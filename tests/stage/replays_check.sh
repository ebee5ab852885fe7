#!/usr/bin/env bash
# Plays every committed replay of a built-in stage; each must end as it
# ended when it was recorded.
#   replays_check.sh GAME_DIR STAGE_TOOL REPLAY_DIR
set -uo pipefail
game_dir=$1 tool=$2 replays=$3
cd "$game_dir" || exit 2
status=0 count=0
for file in "$replays"/*.vrxr; do
  count=$((count + 1))
  "$tool" replay "$file" || status=1
done
[ $count -ge 10 ] || { echo "expected ten replays in $replays, found $count" >&2; status=1; }
exit $status
