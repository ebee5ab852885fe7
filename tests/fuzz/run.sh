#!/usr/bin/env bash
# Runs one of the game's fuzz targets for SECONDS over a working copy of
# its seed corpus (new finds stay in the copy; crashes are written there).
#   tests/fuzz/run.sh TARGET SECONDS [BINARY]
# TARGET: fuzz_stage_play, fuzz_save_record or fuzz_pictures. Without
# BINARY the target is first built in build-asan/ (clang, AddressSanitizer,
# UBSan, coverage), as ./build.sh sanitize configures it.
set -euo pipefail
target=$1 seconds=$2 binary=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ -z "$binary" ]; then
  "$root/build.sh" sanitize-build "$target"
  binary=$root/build-asan/tests/bin/$target
fi
case "$target" in
  fuzz_stage_play) max_len=8700 ;;   # a stage file and some hundred passes of input
  fuzz_save_record) max_len=4096 ;;
  *) max_len=65536 ;;
esac
work="$(dirname "$binary")/$target-work"
mkdir -p "$work/corpus"
cp -n "$here/corpus/$target"/* "$work/corpus/" 2> /dev/null || true
cd "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 corpus
