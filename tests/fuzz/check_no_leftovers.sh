#!/usr/bin/env bash
# A format fuzz target leaves nothing in the temporary folder: runs it over
# its seeds and a few hundred more inputs with TMPDIR an empty folder of its
# own, which must still be empty at the end, and no new "vrexion-fuzz-"
# entry in /tmp (where a target that ignores TMPDIR would put one).
#   check_no_leftovers.sh TARGET BINARY
set -uo pipefail
target=$1 binary=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d) work=$(mktemp -d)
trap 'rm -rf "$tmp" "$work"' EXIT
cp "$here/corpus/$target"/* "$work/"
before=$(ls -d /tmp/vrexion-fuzz-* 2> /dev/null | sort)
TMPDIR=$tmp "$binary" -runs=500 -seed=1 "$work" > "$work.log" 2>&1 || { cat "$work.log" >&2; rm -f "$work.log"; exit 1; }
rm -f "$work.log"
after=$(ls -d /tmp/vrexion-fuzz-* 2> /dev/null | sort)
left="$(ls -A "$tmp") $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
left=${left// /}
if [ -n "$left" ]; then
  echo "$target left in the temporary folder: $(ls -A "$tmp") $(comm -13 <(echo "$before") <(echo "$after"))" >&2
  exit 1
fi
