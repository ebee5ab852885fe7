#!/usr/bin/env bash
# Benchmark of the play code: autoplays all 100 built-in stages (each in
# its own process, two at a time) and reports the CPU time the stage tool
# spent, the passes played and the passes per CPU second, then the wall
# time and the CPU time of all processes together.
#   run.sh GAME_DIR STAGE_TOOL
set -uo pipefail
here=$(dirname "$(realpath "$0")")
start=$(date +%s.%N)
"$here/../../tools/stage/autoplay_all.sh" "$1" "$2" | grep '^summary:'
status=${PIPESTATUS[0]}
end=$(date +%s.%N)
read -r _ _ user system < <(times | tail -1 | tr 'ms' '  ' | awk '{ print 0, 0, $1 * 60 + $2, $3 * 60 + $4 }')
awk -v s="$start" -v e="$end" -v u="$user" -v y="$system" \
  'BEGIN { printf "wall %.1f s, cpu of all processes %.1f s user + %.1f s system\n", e - s, u, y }'
exit "$status"
