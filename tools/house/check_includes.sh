#!/usr/bin/env bash
# Fails when a file under src/ includes from a room above its own.
#   check_includes.sh [SRC_DIR]
# The rooms and their floors are in rooms.sh beside this script.
set -euo pipefail
src=${1:-"$(dirname "$0")/../../src"}
. "$(dirname "$0")/rooms.sh"

status=0
cd "$src"
for room in */; do
  room=${room%/}
  own=$(floor_of "$room")
  if [ "$own" = none ]; then
    echo "src/$room: a folder that is no room; add it to tools/house/rooms.sh" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line target; do
    # The kit's OS door counts as a room of its own below the archive.
    from=$room
    mine=$own
    case $file in kit/os/*) from=kit/os mine=$(floor_of kit/os) ;; esac
    other=${target%%/*}
    case $target in kit/os/*) other=kit/os ;; esac
    [ "$other" = "$from" ] && continue
    theirs=$(floor_of "$other")
    if [ "$theirs" = none ] || [ "$theirs" -ge "$mine" ]; then
      echo "src/$file:$line: $from includes \"$target\" from a room that is not below it" >&2
      status=1
    elif [ "$other" = kit/os ] && [ "$from" != archive ] && [ "$from" != kit ]; then
      echo "src/$file:$line: $room includes \"$target\"; only archive and kit open the OS door (kit/os)" >&2
      status=1
    fi
  done < <(grep -Hn '^#include "' -r "$room" | sed -E 's/^([^:]+):([0-9]+):#include "([^"]+)".*/\1:\2:\3/')
done
[ "$status" -eq 0 ] && echo "includes: every room includes only its own and lower rooms"
exit "$status"
