#!/usr/bin/env bash
# Runs one of the game's fuzz targets for SECONDS over a working copy of
# its seed corpus (new finds stay in the copy; crashes are written there).
#   tests/fuzz/run.sh TARGET SECONDS [BINARY]
# TARGET: fuzz_stage_play, fuzz_save_record, fuzz_pictures, fuzz_settings,
# fuzz_archive_reader, fuzz_packed_decode or fuzz_replay_reader. Without
# BINARY the target is first built in build-asan/ (clang, AddressSanitizer,
# UBSan, coverage), as ./build.sh sanitize configures it.
# VREXION_FUZZ_SECONDS, when set, replaces SECONDS (CI's sanitized run
# shortens the ctest runs with it).
set -euo pipefail
target=$1 seconds=${VREXION_FUZZ_SECONDS:-$2} binary=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ -z "$binary" ]; then
  "$root/build.sh" sanitize-build "$target"
  binary=$root/build-asan/tests/bin/$target
fi
binary=$(realpath "$binary")
case "$target" in
  fuzz_stage_play) max_len=8700 ;;   # a stage file and some hundred passes of input
  fuzz_save_record) max_len=4096 ;;
  fuzz_settings) max_len=4096 ;;
  *) max_len=65536 ;;
esac
# The settings reader tells every bad line on stderr, and the start-up every
# save record of the wrong size it sets aside: closed for the fuzzer
# (libFuzzer's and the sanitizers' reports still come out).
quiet=()
case "$target" in fuzz_settings | fuzz_save_record) quiet=(-close_fd_mask=2) ;; esac
work="$(dirname "$binary")/$target-work"
mkdir -p "$work/corpus"
cp -n "$here/corpus/$target"/* "$work/corpus/" 2> /dev/null || true
cd "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Absolute paths: the targets make a temporary game folder their current
# directory.
exec "$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" "${quiet[@]}" "$work/corpus"
