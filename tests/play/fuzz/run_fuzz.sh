#!/bin/sh
# Builds the replay reader's fuzz target with libFuzzer and AddressSanitizer
# and runs it for a bounded time over a copy of its seed corpus.
#   run_fuzz.sh SOURCE_DIR WORK_DIR SECONDS
# VREXION_FUZZ_SECONDS, when set, replaces SECONDS.
set -eu
source="$1" work="$2" seconds="${VREXION_FUZZ_SECONDS:-$3}"
target=fuzz_replay_reader
mkdir -p "$work/$target-corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$source/src" "$source/tests/play/fuzz/$target.cpp" "$source/src/replay/replay_format.cpp" -o "$work/$target"
cp -n "$source/tests/play/fuzz/corpus"/* "$work/$target-corpus/" 2>/dev/null || true
cd "$work"
exec "./$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$target-corpus"
