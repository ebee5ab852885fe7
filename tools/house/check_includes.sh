#!/usr/bin/env bash
# Fails when a file under src/ includes from a room above its own.
#   check_includes.sh [SRC_DIR]
# The rooms, from the ground up; a room may include its own headers and
# those of any room on a lower floor. Rooms on the same floor (frontend,
# editor, modes) do not include each other. The OS door (os) lies beneath
# the ground floor; only archive and kit open it, the rooms above reach the
# system through the kit.
set -euo pipefail
src=${1:-"$(dirname "$0")/../../src"}

floor_of() {
  case $1 in
    os) echo -1 ;;
    archive) echo 0 ;;
    kit) echo 1 ;;
    core) echo 2 ;;
    stage) echo 3 ;;
    play) echo 4 ;;
    frontend | editor | modes) echo 5 ;;
    shell) echo 6 ;;
    *) echo none ;;
  esac
}

status=0
cd "$src"
for room in */; do
  room=${room%/}
  own=$(floor_of "$room")
  if [ "$own" = none ]; then
    echo "src/$room: a folder that is no room; add it to tools/house/check_includes.sh" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line target; do
    other=${target%%/*}
    [ "$other" = "$room" ] && continue
    theirs=$(floor_of "$other")
    if [ "$theirs" = none ] || [ "$theirs" -ge "$own" ]; then
      echo "src/$file:$line: $room includes \"$target\" from a room that is not below it" >&2
      status=1
    elif [ "$other" = os ] && [ "$room" != archive ] && [ "$room" != kit ]; then
      echo "src/$file:$line: $room includes \"$target\"; only archive and kit open the OS door" >&2
      status=1
    fi
  done < <(grep -Hn '^#include "' -r "$room" | sed -E 's/^([^:]+):([0-9]+):#include "([^"]+)".*/\1:\2:\3/')
done
[ "$status" -eq 0 ] && echo "includes: every room includes only its own and lower rooms"
exit "$status"
