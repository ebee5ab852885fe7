#!/usr/bin/env bash
# The room-calls check on a fixture that breaks the rule twice: play calls
# a function of modes (the room above it), frontend reads a global of modes
# (the room beside it); modes calling down into play is allowed. The check
# must fail naming exactly those two uses.
#   room_calls_fixture.sh CHECK FIXTURE_SRC OBJECT_DIR
set -uo pipefail
check=$1 src=$2 objects=$3
out=$("$check" "$src" "$objects" 2>&1)
status=$?
printf '%s\n' "$out"
fail() { echo "room_calls_fixture: $1" >&2; exit 1; }
[ "$status" -eq 1 ] || fail "the check ended with $status, not 1"
grep -q '^src/play (play_side.cpp.o) uses modes_helper(int), defined in src/modes' <<<"$out" ||
  fail "the call from play up to modes was not reported"
grep -q '^src/frontend (frontend_side.cpp.o) uses modes_counter, defined in src/modes' <<<"$out" ||
  fail "the use of a global beside frontend was not reported"
[ "$(grep -c ' uses ' <<<"$out")" -eq 2 ] || fail "the check reported more than the two uses"
echo "room_calls_fixture: both uses reported, nothing else"
