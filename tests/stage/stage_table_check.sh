#!/usr/bin/env bash
# Autoplays a set of built-in stages that together hold every block kind
# found in the built-in stages, and compares passes, shots and score with
# the generated table docs/stages.md. A difference names the stage and
# shows both lines.
#   stage_table_check.sh GAME_DIR STAGE_TOOL STAGES_MD
set -uo pipefail
game_dir=$1 tool=$2 table=$3
stages="3 11 14 15 17 18 19 20 21 22 25 30 31 32 40 48 56 59 65 70 83 94 100"
cd "$game_dir" || exit 2

file_of() { printf 'System/Data_%02d.vrex' "$1"; }
kinds_of() { "$tool" info "$(file_of "$1")" | awk '$2 == "x" { print $4 }'; }

# The set must still hold every block kind that any built-in stage holds.
all_kinds=$(for n in $(seq 1 100); do kinds_of "$n"; done | sort -un)
set_kinds=$(for n in $stages; do kinds_of "$n"; done | sort -un)
missing=$(comm -23 <(echo "$all_kinds") <(echo "$set_kinds") | tr '\n' ' ')
if [ -n "$missing" ]; then
  echo "the stage set lacks the block kinds: $missing" >&2
  exit 1
fi

status=0
for n in $stages; do
  row=$(awk -F'|' -v n="$n" '$2 + 0 == n && $2 ~ /[0-9]/ { print; exit }' "$table")
  expected=$(echo "$row" | awk -F'|' '{ gsub(/ /, ""); print $7, $9, $10 }')
  line=$("$tool" autoplay "$(file_of "$n")")
  got=$(echo "$line" | awk '{ for (i = 1; i <= NF; i++) { if ($i == "passes,") p = $(i-1); if ($i == "shots,") s = $(i-1); if ($i == "score") c = $(i+1) } sub(/\(.*/, "", c); print p, s, c }')
  if [ -z "$row" ] || [ "$expected" != "$got" ]; then
    echo "stage $n differs from the table:" >&2
    echo "  table:    $row" >&2
    echo "  autoplay: $line" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "$(echo $stages | wc -w) stages play as the table says"
exit $status
