#!/usr/bin/env bash
# Autoplays the built-in stages, two at a time, each in its own process.
#   autoplay_all.sh GAME_DIR STAGE_TOOL [FIRST [LAST]] [-- AUTOPLAY OPTIONS]
# Prints one line per stage ("NN <autoplay line>"), then a summary line
# with the stages cleared, the total passes and the total CPU time, also
# split into the game's passes and the player's thinking.
# Exits 1 when any stage was not cleared.
set -uo pipefail
game_dir=$1 tool=$2
shift 2
first=1 last=100
if [ $# -gt 0 ] && [ "$1" != "--" ]; then first=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" != "--" ]; then last=$1; shift; fi
[ "${1:-}" = "--" ] && shift
tool=$(realpath "$tool")
cd "$game_dir" || exit 2
jobs=${AUTOPLAY_JOBS:-2}

results=$(seq "$first" "$last" | xargs -P "$jobs" -I{} sh -c '
  n=$(printf %02d {})
  line=$("$0" autoplay "$@" System/Data_$n.vrex 2>&1)
  echo "$n $line"' "$tool" "$@" | sort -n)
echo "$results"
echo "$results" | awk '
  { n++ }
  / cleared in / { cleared++ }
  { for (i = 1; i <= NF; i++) { if ($(i) == "passes,") passes += $(i-1); if ($(i) == "(cpu") cpu += $(i+1); if ($(i) == "play") play += $(i+1) } }
  END {
    printf "summary: %d of %d cleared, %d passes, cpu %.2f s (game passes %.2f s, player %.2f s), %.0f passes per cpu second (%.0f in the game alone)\n",
           cleared, n, passes, cpu, play, cpu - play, (cpu > 0 ? passes / cpu : 0), (play > 0 ? passes / play : 0)
    exit (cleared == n ? 0 : 1)
  }'
