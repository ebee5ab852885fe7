#!/bin/sh
# Builds one fuzz target with libFuzzer and AddressSanitizer and runs it for
# a bounded time over a copy of its seed corpus.
#   run_fuzz.sh TARGET SOURCE_DIR WORK_DIR SECONDS
set -eu
target="$1" source="$2" work="$3" seconds="$4"
mkdir -p "$work/$target-corpus"
archive="$source/src/archive"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$source/src" "$source/tests/archive/fuzz/$target.cpp" \
  "$archive/archive_format.cpp" "$archive/archive_path.cpp" "$archive/archive_registry.cpp" \
  "$archive/archive_stream.cpp" "$archive/archive_writer.cpp" "$archive/packed_decode.cpp" \
  "$archive/packed_encode.cpp" "$source/src/os/posix/os_files.cpp" -o "$work/$target"
cp -n "$source/tests/archive/fuzz/corpus/$target"/* "$work/$target-corpus/" 2>/dev/null || true
cd "$work"
exec "./$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$target-corpus"
