#!/usr/bin/env bash
# Writes NOTICES.txt for a package of the game: Vrexion's own licence, then
# the copyright and licence notice of every library linked into it and of
# the font its text is drawn with, as Debian ships them. The cross builds
# are made from the same Debian source versions as these packages, so the
# notices are the same on every system.
#   dist/notices.sh OUT_FILE [EXTRA_DEBIAN_PACKAGE...]
# The extra packages name further linked code (the Windows build adds the
# MinGW-w64 runtime).
set -euo pipefail
out="${1:?usage: dist/notices.sh OUT_FILE [EXTRA_PACKAGE...]}"
shift
here="$(cd "$(dirname "$0")" && pwd)"

# Debian binary package and what it is, for each part shipped with the game.
parts=(
  "libsdl2-2.0-0|SDL2"
  "libsdl2-mixer-2.0-0|SDL2_mixer (with its bundled MP3 and WAV decoders)"
  "libsdl2-ttf-2.0-0|SDL2_ttf"
  "libfreetype6|FreeType"
  "libpng16-16|libpng"
  "zlib1g|zlib"
  "libjpeg62-turbo|libjpeg-turbo"
  "fonts-vlgothic|VL Gothic (the font the game's text is drawn with)"
)
for extra in "$@"; do parts+=("$extra|$extra"); done

{
  echo "Vrexion"
  echo "======="
  echo
  cat "$here/../LICENSE"
  echo
  echo "Vrexion includes the following software, under the terms given below."
  for part in "${parts[@]}"; do
    package="${part%%|*}"
    title="${part#*|}"
    file="/usr/share/doc/$package/copyright"
    if [ ! -r "$file" ]; then
      echo "dist/notices.sh: no notice for $title: $file is missing (install $package)" >&2
      exit 1
    fi
    echo
    echo "------------------------------------------------------------------------"
    echo "$title"
    echo "------------------------------------------------------------------------"
    echo
    cat "$file"
  done
} > "$out.tmp"
mv "$out.tmp" "$out"
