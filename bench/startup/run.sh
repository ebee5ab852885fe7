#!/usr/bin/env bash
# Start-up to first frame, from loose files, from image.pack, and from loose
# files beside a hostile image.pack, side by side: the median of several
# runs each.
#   bench/startup/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-9}"
game="$build/game"
bench="$build/bench/bin/startup_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/loose/System" "$work/pack/System" "$work/hostile/System"
ln -s "$(realpath "$game/image")" "$work/loose/image"
ln -s "$(realpath "$game/image.pack")" "$work/pack/image.pack"
# Loose files beside an image.pack whose header claims a 1 GiB table in a
# file padded (sparse) to that size: should start as fast as loose files.
ln -s "$(realpath "$game/image")" "$work/hostile/image"
"$bench" --hostile-pack "$work/hostile/image.pack"

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
for kind in loose pack hostile; do
  "$bench" "$work/$kind" > /dev/null  # warm the file cache
  times=$(for _ in $(seq "$runs"); do "$bench" "$work/$kind"; done)
  wall=$(echo "$times" | cut -d' ' -f1 | median)
  cpu=$(echo "$times" | cut -d' ' -f2 | median)
  echo "start-up to first frame, $kind: ${wall} ms wall, ${cpu} ms CPU (medians of $runs)"
done
