#!/usr/bin/env bash
# The Windows build under Wine and Xvfb: the same stage results as on Linux,
# the window game from its zip folder, the installer's round trip and a path
# in Japanese with accents.
#   tests/windows/run.sh WIN_BUILD_DIR HOST_BUILD_DIR [TEST...]
# WIN_BUILD_DIR is build-win/ (its Vrexion/ folder, the installer);
# HOST_BUILD_DIR the Linux build, whose window game gives the title to
# compare with. The Wine prefix lives in WIN_BUILD_DIR/wine (made on first
# use). Ends with "N passed, N failed".
set -uo pipefail
win=$(realpath "$1")
host=$(realpath "$2")
shift 2
only=" $* "  # the tests to run, all when none is named
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/windows"
export WINEPREFIX="$win/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  wineserver -k 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0 failed=0
# check NAME FUNCTION: runs one test, prints its outcome and time.
check() {
  local name="$1" start=$SECONDS
  [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || return 0
  if "$2" > "$work/$name.log" 2>&1; then
    passed=$((passed + 1))
    echo "ok   $name ($((SECONDS - start)) s)"
  else
    failed=$((failed + 1))
    echo "FAIL $name ($((SECONDS - start)) s):"
    sed 's/^/     /' "$work/$name.log"
  fi
}

start=$SECONDS
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init > "$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
  wineserver -w
  echo "wine prefix made in $((SECONDS - start)) s"
fi
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

. "$here/checks.sh"

check stage_rows test_stage_rows
check replays test_replays
check non_ascii_paths test_non_ascii_paths
check two_copies test_two_copies
check sets test_sets
check window_game test_window_game
check music test_music
check installer test_installer
echo "windows tests: $((SECONDS - start)) s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
