#!/usr/bin/env bash
# Autoplays every built-in stage with one build's stage tool and compares
# each stage's row with the generated table docs/stages.md: the rows must be
# the same, byte for byte (a build whose compiler or options change how a
# stage plays fails here, naming the stage). The timing summary is left out.
#   stage_table_all.sh BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
got=$(mktemp)
trap 'rm -f "$got"' EXIT
"$root/tools/stage/stage_table.sh" "$build/game" "$build/bin/vrexion-stage" "$root/stages" | grep '^| [0-9]' > "$got"
if diff <(grep '^| [0-9]' "$root/docs/stages.md") "$got" > /dev/null; then
  echo "$(wc -l < "$got") stages play as docs/stages.md says ($build)"
  exit 0
fi
echo "the autoplay of $build differs from docs/stages.md (< table, > this build):" >&2
diff <(grep '^| [0-9]' "$root/docs/stages.md") "$got" >&2
exit 1
