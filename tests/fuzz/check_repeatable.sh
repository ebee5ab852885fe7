#!/usr/bin/env bash
# Checks that a fuzz target's run ends in the same game state whether its
# input runs alone in a fresh process or after every other seed of the
# corpus (in both orders), so that a finding reproduces on its own.
#   tests/fuzz/check_repeatable.sh TARGET BINARY [CORPUS]
# The state is the script runner's dump taken after the run's last pass,
# without the two entries that count the process's life (passes run so far,
# measured frame rate), and with the name of the process's temporary game
# folder made alike.
set -euo pipefail
target=$1 binary=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t seeds < <(find "${3:-$here/corpus/$target}" -type f | sort)
[ ${#seeds[@]} -ge 2 ] || { echo "need two seeds at least" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
state() {  # state FILE...: the dump after the last of the files
  VREXION_FUZZ_DUMP="$work/dump.json" "$binary" "$@" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
  python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); d.pop("pass"); d.pop("frame_rate"); print(json.dumps(d, sort_keys=True, indent=1))' "$work/dump.json" |
    sed 's|vrexion-fuzz-[A-Za-z0-9]\{6\}|vrexion-fuzz-DIR|g'  # each process has its own game folder
}
failed=0
for seed in "${seeds[@]}"; do
  others=()
  for other in "${seeds[@]}"; do [ "$other" = "$seed" ] || others+=("$other"); done
  reversed=()
  for ((i = ${#others[@]} - 1; i >= 0; --i)); do reversed+=("${others[i]}"); done
  state "$seed" > "$work/alone"
  for order in forward reversed; do
    if [ $order = forward ]; then state "${others[@]}" "$seed" > "$work/after"
    else state "${reversed[@]}" "$seed" > "$work/after"; fi
    if ! diff -u "$work/alone" "$work/after" > "$work/diff"; then
      echo "$(basename "$seed"): differs after the other seeds ($order):" >&2
      head -40 "$work/diff" >&2
      failed=1
    fi
  done
done
[ $failed = 0 ] && echo "$target: ${#seeds[@]} seeds end alike alone and after the others"
exit $failed
