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
# `times` must run in this shell (not a subshell) to see its children.
times_file=$(mktemp)
times > "$times_file"
read -r user system < <(tail -1 "$times_file" | tr 'ms' '  ' | awk '{ print $1 * 60 + $2, $3 * 60 + $4 }')
rm -f "$times_file"
awk -v s="$start" -v e="$end" -v u="$user" -v y="$system" \
  'BEGIN { printf "wall %.1f s, cpu of all processes %.1f s user + %.1f s system\n", e - s, u, y }'
exit "$status"
