#!/usr/bin/env bash
# The OS-call check on a small tree: a room's object that calls open,
# getenv and std::ofstream is reported (and fails the check), the door's
# own object and plain library use are not.
#   check_fixture.sh CHECK_SCRIPT CXX WORK_DIR
set -euo pipefail
check=$1 cxx=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/src/core" "$work/src/kit/os/posix" "$work/build"
cp "$here/outside_the_door.cpp" "$work/src/core/"
cp "$here/inside_the_door.cpp" "$work/src/kit/os/posix/"
cp "$here/plain_library.cpp" "$work/src/core/"

entries=()
compile() {  # SOURCE (under src/)
  local object="objects/${1//\//_}.o"
  mkdir -p "$work/build/objects"
  (cd "$work/build" && "$cxx" -std=c++20 -c "$work/src/$1" -o "$object")
  entries+=("{\"directory\": \"$work/build\", \"file\": \"$work/src/$1\", \"command\": \"$cxx -c $work/src/$1 -o $object\"}")
}
write_commands() {
  (IFS=,; echo "[${entries[*]}]") > "$work/build/compile_commands.json"
}
fail() { echo "FAIL: $*" >&2; exit 1; }

# The door and plain library use alone pass.
compile kit/os/posix/inside_the_door.cpp
compile core/plain_library.cpp
write_commands
"$check" "$work/build" "$work/src" > "$work/pass.txt" 2>&1 || { cat "$work/pass.txt"; fail "clean tree refused"; }

# A room's own OS calls fail the check, each named with its file.
compile core/outside_the_door.cpp
write_commands
if "$check" "$work/build" "$work/src" > "$work/out.txt" 2>&1; then
  cat "$work/out.txt"
  fail "the check passed a room that calls open"
fi
cat "$work/out.txt"
for name in open getenv std::basic_ofstream; do
  grep -q "^src/core/outside_the_door.cpp: calls the operating system ($name" "$work/out.txt" ||
    fail "$name not reported"
done
! grep -q "inside_the_door\|plain_library" "$work/out.txt" || fail "the door or plain library use reported"
echo "fixture: the OS-call check reports calls outside the door"
