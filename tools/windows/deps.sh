#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links, static, from Debian's
# own source packages: zlib, libpng, libjpeg-turbo, FreeType, SDL2,
# SDL2_mixer (WAV and MP3 only) and SDL2_ttf. The result goes to a cache
# folder outside the clone, keyed by the source versions, the compiler and
# this script, and is reused while the key holds:
#   ${VREXION_DEPS_CACHE:-$HOME/.cache/vrexion-deps}/win64-<key>
# Prints that folder on its last line. Every library is built with CMake
# (SDL2's autoconf configure alone took longer than all of this).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
cache_root="${VREXION_DEPS_CACHE:-$HOME/.cache/vrexion-deps}"
source_packages=(zlib libpng1.6 libjpeg-turbo freetype libsdl2 libsdl2-mixer libsdl2-ttf)
# Part of the cache key: raise it whenever the libraries' build options
# below change.
recipe=2

# apt-get source needs a deb-src entry: one for Debian's main archive is
# added when none is there.
if ! apt-get source --print-uris -qq zlib > /dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | $sudo tee /etc/apt/sources.list.d/vrexion-deb-src.sources > /dev/null
  $sudo apt-get update -qq
fi

# The .dsc file names apt-get source would fetch: package and exact version.
dsc_names="$(cd /tmp && apt-get source --print-uris -qq "${source_packages[@]}" 2>/dev/null |
  awk '{print $2}' | grep '\.dsc$' | sort)"
if [ "$(echo "$dsc_names" | grep -c .)" -ne ${#source_packages[@]} ]; then
  echo "windows deps: apt-get source cannot find every source package (is there a deb-src entry?)" >&2
  exit 1
fi
compiler_version="$(x86_64-w64-mingw32-gcc-posix -dumpfullversion)"
key="$( { echo "$dsc_names"; echo "$compiler_version"; echo "recipe $recipe"; cat "$toolchain"; } |
  sha256sum | cut -c1-16)"
prefix="$cache_root/win64-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

start=$SECONDS
work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/lib" "$prefix/include"
echo "windows deps: building into $prefix" >&2
(cd "$work" && apt-get source -qq "${source_packages[@]}" > "$work/source.log" 2>&1) ||
  { cat "$work/source.log" >&2; exit 1; }

# The unpacked source folder of a package ("zlib-1.2.13.dfsg").
src_of() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

log="$work/build.log"
cmake_build() {
  local name="$1" src="$2"
  shift 2
  {
    cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DVREXION_WIN_DEPS="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$work/build-$name"
    cmake --install "$work/build-$name"
  } > "$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; echo "windows deps: $name failed" >&2; return 1; }
  echo "windows deps: $name built ($((SECONDS - start)) s)" >&2
}

# zlib's Windows makefile is not in Debian's source: its few C files are
# compiled straight into libz.a.
build_zlib() {
  local src objects=()
  src="$(src_of zlib)"
  mkdir -p "$work/build-zlib"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
           trees uncompr zutil; do
    x86_64-w64-mingw32-gcc-posix -O2 -c "$src/$c.c" -o "$work/build-zlib/$c.o" || return 1
    objects+=("$work/build-zlib/$c.o")
  done
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libz.a" "${objects[@]}"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  echo "windows deps: zlib built ($((SECONDS - start)) s)" >&2
}

build_images_and_fonts() {
  build_zlib
  cmake_build libpng "$(src_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
  cmake_build libjpeg "$(src_of libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF
  cmake_build freetype "$(src_of freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_ROOT="$prefix"
}

build_sdl() {
  cmake_build sdl2 "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

# SDL2 and the picture and font libraries do not depend on each other: build
# them side by side, then the mixer and the text library on top.
build_sdl &
sdl_job=$!
build_images_and_fonts
wait "$sdl_job"
cmake_build sdl2_mixer "$(src_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_WAVE=ON
cmake_build sdl2_ttf "$(src_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

echo "$dsc_names" > "$prefix/sources.txt"
echo "$compiler_version" > "$prefix/compiler.txt"
touch "$prefix/.complete"
rm -rf "$work"
echo "windows deps: done in $((SECONDS - start)) s" >&2
echo "$prefix"
