#!/usr/bin/env bash
# Fails when a room's code calls a function or uses a global that a room
# above it or beside it defines (same floor), from the built objects:
#   check_room_calls.sh SRC_DIR OBJECT_DIR...
# Each object under the OBJECT_DIRs that was built from SRC_DIR/ROOM/FILE
# (its path ends in /src/ROOM/FILE.o) belongs to ROOM; objects without a
# source file any more (left behind by a rename) are skipped. A symbol
# belongs to the room whose object defines it strongly (nm types T, D, B,
# R): inline functions and templates, emitted weakly wherever they are
# used, belong to none. The floors are in rooms.sh beside this script; the
# few functions a lower room declares for an upper one to define are in
# room_calls_allowed.txt.
set -euo pipefail
here=$(dirname "$0")
. "$here/rooms.sh"
src=${1:?usage: check_room_calls.sh SRC_DIR OBJECT_DIR...}
shift
[ "$#" -gt 0 ] || { echo "check_room_calls.sh: no object folder given" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One line per object: ROOM<TAB>OBJECT.
find "$@" -name '*.o' | sort | while read -r object; do
  tail=$(printf '%s\n' "$object" | sed -nE 's#.*/src/([a-z_]+)/([^/]+)\.o$#\1\t\2#p')
  [ -n "$tail" ] || continue
  room=${tail%%$'\t'*}
  file=${tail#*$'\t'}
  [ -f "$src/$room/$file" ] || continue
  printf '%s\t%s\n' "$room" "$object"
done > "$work/objects"
if [ ! -s "$work/objects" ]; then
  echo "check_room_calls.sh: no objects of $src under $*" >&2
  exit 2
fi

# nm prints a 16-digit value (or blanks), the type, then the demangled name.
while IFS=$'\t' read -r room object; do
  nm -C "$object" | awk -v room="$room" -v object="${object##*/}" '
    { type = substr($0, 18, 1); name = substr($0, 20) }
    type ~ /[TDBR]/ { print room "\t" name > "/dev/stderr"; next }
    type == "U" { print room "\t" object "\t" name }' 2>>"$work/defined" >>"$work/used"
done < "$work/objects"

# A symbol defined by two rooms names no one room: left out.
sort -u "$work/defined" | awk -F'\t' '
  { count[$2]++; owner[$2] = $1 }
  END { for (name in owner) if (count[name] == 1) print name "\t" owner[name] }' > "$work/owners"

grep -v '^#' "$here/room_calls_allowed.txt" | sed '/^$/d' > "$work/allowed"

status=0
while IFS=$'\t' read -r user object name owner; do
  [ "$user" = "$owner" ] && continue
  grep -qxF "$name" "$work/allowed" && continue
  if [ "$(floor_of "$owner")" -ge "$(floor_of "$user")" ]; then
    echo "src/$user ($object) uses $name, defined in src/$owner, a room that is not below it" >&2
    status=1
  fi
done < <(awk -F'\t' 'NR == FNR { owner[$1] = $2; next } ($3 in owner) { print $1 "\t" $2 "\t" $3 "\t" owner[$3] }' \
  "$work/owners" "$work/used" | sort -u)

[ "$status" -eq 0 ] && echo "room calls: every room uses only its own and lower rooms' functions and globals"
exit "$status"
