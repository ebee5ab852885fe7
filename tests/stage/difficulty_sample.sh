#!/usr/bin/env bash
# Measures the difficulty of a few built-in stages with one build's stage
# tool and compares it with the Difficulty and Clears columns of
# docs/stages.md (measuring all 100 is left to the stage_difficulty target:
# it takes several times the plain autoplay's time).
#   difficulty_sample.sh BUILD_DIR [STAGE...]   (default: stages 1, 50 and 99)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
shift
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(1 50 99)
status=0
for n in "${stages[@]}"; do
  line=$("$root/tools/stage/difficulty_all.sh" "$build/game" "$build/bin/vrexion-stage" "$n" "$n") || { echo "$line" >&2; status=1; continue; }
  got=$(echo "$line" | awk '{ for (i = 1; i <= NF; i++) { if ($i == "difficulty") d = $(i+1); if ($i == "cleared,") c = $(i-3) "/" $(i-1) }
                              sub(/,$/, "", d); print d, c }')
  want=$(awk -F'|' -v n="$n" '/^\| [0-9]/ { gsub(/ /, ""); if ($2 == n) print $11, $12 }' "$root/docs/stages.md")
  if [ "$got" != "$want" ]; then
    echo "stage $n: measured difficulty and clears '$got', docs/stages.md says '$want'" >&2
    status=1
  else
    echo "stage $n: difficulty and clears $got as docs/stages.md says"
  fi
done
exit $status
