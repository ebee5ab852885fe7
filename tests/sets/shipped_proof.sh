#!/usr/bin/env bash
# Checks every set that ships with the game again and compares the proof
# it writes with the committed one: every stage must still clear at every
# seed, in the same passes, shots and score, and the hashes must be those
# of the stages as built.
#   shipped_proof.sh SOURCE_DIR GAME_DIR STAGE_TOOL
set -uo pipefail
source_dir=$1 game_dir=$2 tool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for set in "$source_dir"/sets/*/; do
  name=$(basename "$set")
  cp -r "$game_dir/sets/$name" "$work/$name"
  rm -f "$work/$name/proof.md"
  if ! (cd "$game_dir" && "$tool" set check "$work/$name" > "$work/$name.log" 2>&1); then
    echo "$name: not proven" >&2
    cat "$work/$name.log" >&2
    status=1
  fi
  if ! diff "$set/proof.md" "$work/$name/proof.md" >&2; then
    echo "$name: the committed proof.md differs from the check's (above)" >&2
    status=1
  fi
done
exit $status
