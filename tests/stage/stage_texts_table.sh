#!/usr/bin/env bash
# The titles and hints table generated from stage sources: a title and a
# hint as written (quotes, backslashes and ';' kept, as C++ text), no hint
# when the second line is no comment, CR LF line ends, a first line of
# another form and a missing file giving empty entries.
#   stage_texts_table.sh GENERATOR
set -euo pipefail
generator=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/stages"
printf '# Stage 1: The "Big" \\ One\n# Hills: C+ draws a curtain; C- opens it.\nbar 50\n' > "$work/stages/stage001.txt"
printf '# Stage 2: Plain\nbar 50\n# not a hint\n' > "$work/stages/stage002.txt"
printf '# Stage 3: Windows Lines\r\n# Ends in CR LF\r\nbar 50\r\n' > "$work/stages/stage003.txt"
printf '# Level 4: Other form\n# A hint all the same\n' > "$work/stages/stage004.txt"
cmake -DSTAGE_DIR="$work/stages" -DOUTPUT="$work/table.cpp" -P "$generator"

# Entry N of the titles (1..100), then of the hints (101..200).
entry() { grep -E '^    "' "$work/table.cpp" | sed -n "${1}p"; }
fail=0
expect() {  # expect ENTRY TEXT
  local got
  got=$(entry "$1")
  if [ "$got" != "    $2," ]; then
    echo "entry $1: expected [    $2,] got [$got]" >&2
    fail=1
  fi
}
expect 1 '"The \"Big\" \\ One"'
expect 101 '"Hills: C+ draws a curtain; C- opens it."'
expect 2 '"Plain"'
expect 102 '""'
expect 3 '"Windows Lines"'
expect 103 '"Ends in CR LF"'
expect 4 '""'
expect 104 '"A hint all the same"'
expect 100 '""'
expect 200 '""'
[ "$(grep -cE '^    "' "$work/table.cpp")" -eq 200 ] || { echo "not 200 entries" >&2; fail=1; }
# What it writes is C++ that compiles.
printf 'inline constexpr int kBuiltinStageTextCount = 100;\nextern const char* const kBuiltinStageTitles[100];\nextern const char* const kBuiltinStageHints[100];\n' \
  > "$work/stage_texts.h"
mkdir "$work/stage" && mv "$work/stage_texts.h" "$work/stage/"
c++ -std=c++17 -fsyntax-only -I "$work" "$work/table.cpp" || fail=1
exit $fail
