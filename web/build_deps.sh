#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_mixer, SDL2_ttf,
# FreeType, libpng, zlib, libjpeg-turbo) with emscripten from Debian's
# source packages, into a cache folder outside the clone keyed by the
# source versions, emscripten's version and this script, and prints that
# folder (include/ and lib/ inside). A folder already built is reused.
#
# Emscripten's own library ports download at build time, which this build
# must not do; the configure scripts run hundreds of link checks (SDL2's
# alone takes a quarter of an hour), so the small libraries' sources are
# compiled directly with the configuration headers they ship for
# emscripten, and only libjpeg-turbo and FreeType go through CMake.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# The exact source versions, as Debian 12 ships them.
sources=(
  libsdl2=2.26.5+dfsg-1
  libsdl2-mixer=2.6.2+dfsg-2
  libsdl2-ttf=2.20.1+dfsg-2
  freetype=2.12.1+dfsg-5+deb12u4
  libpng1.6=1.6.39-2+deb12u5
  zlib=1:1.2.13.dfsg-1
  libjpeg-turbo=1:2.1.5-2
)

source "$here/emsdk_env.sh"

# (sed reads all of emcc's output: a reader that stops after one line breaks
# emcc's pipe, and pipefail then fails the build.)
emcc_version="$(emcc --version | sed -n '1s/.*) \([0-9.]*\).*/\1/p')"
key="$( (printf '%s\n' "${sources[@]}" "$emcc_version"; cat "$0") | sha256sum | cut -c1-16)"
cache_root="${VREXION_DEPS_CACHE:-$HOME/.cache/vrexion-deps}"
prefix="$cache_root/web-$key"
if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "web deps: $*" >&2; }
started=$SECONDS
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  log "adding a deb-src entry"
  $sudo tee /etc/apt/sources.list.d/vrexion-deb-src.sources > /dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get update -qq
fi

work="$(mktemp -d "$cache_root/.work-XXXXXX" 2>/dev/null || { mkdir -p "$cache_root"; mktemp -d "$cache_root/.work-XXXXXX"; })"
trap 'rm -rf "$work"' EXIT
staging="$work/prefix"
mkdir -p "$staging/include/SDL2" "$staging/lib" "$work/src"
cd "$work/src"
log "fetching the sources"
apt-get source -qq "${sources[@]}" > /dev/null 2> "$work/apt.log" || { cat "$work/apt.log" >&2; exit 1; }
src_dir() { find "$work/src" -maxdepth 1 -type d -name "$1" | head -1; }

jobs="$(nproc)"
flags=(-O2)
# Compiles the given C files in parallel into one static library.
compile_lib() {
  local name="$1"; shift
  local objdir="$work/obj/$name"
  mkdir -p "$objdir"
  local cflags=()
  while [ "$1" != "--" ]; do cflags+=("$1"); shift; done
  shift
  printf '%s\n' "$@" | nl -ba -nln | xargs -P "$jobs" -L 1 sh -c \
    'emcc -c "$2" -o "$0/$1.o" '"${flags[*]} ${cflags[*]}" "$objdir"
  emar rcs "$staging/lib/lib$name.a" "$objdir"/*.o
}

log "zlib"
zlib="$(src_dir 'zlib-*')"
compile_lib z -I"$zlib" -DHAVE_UNISTD_H -DHAVE_STDARG_H -- "$zlib"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
cp "$zlib"/zlib.h "$zlib"/zconf.h "$staging/include/"

log "libpng"
png="$(src_dir 'libpng1.6-*')"
cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
compile_lib png -I"$png" -I"$staging/include" -DPNG_ARM_NEON_OPT=0 -- \
  "$png"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
cp "$png"/png.h "$png"/pngconf.h "$png"/pnglibconf.h "$staging/include/"

log "libjpeg-turbo"
jpeg="$(src_dir 'libjpeg-turbo-*')"
emcmake cmake -S "$jpeg" -B "$work/jpeg-build" -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DREQUIRE_SIMD=OFF \
  -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 \
  -DCMAKE_INSTALL_PREFIX="$staging" > "$work/jpeg.log" 2>&1 || { tail -30 "$work/jpeg.log" >&2; exit 1; }
cmake --build "$work/jpeg-build" -j "$jobs" --target jpeg-static >> "$work/jpeg.log" 2>&1 || { tail -30 "$work/jpeg.log" >&2; exit 1; }
cp "$work/jpeg-build/libjpeg.a" "$staging/lib/"
cp "$jpeg"/jpeglib.h "$jpeg"/jmorecfg.h "$jpeg"/jerror.h "$work/jpeg-build/jconfig.h" "$staging/include/"

log "FreeType"
ft="$(src_dir 'freetype-*')"
emcmake cmake -S "$ft" -B "$work/ft-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$staging/include" -DZLIB_LIBRARY="$staging/lib/libz.a" \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DCMAKE_INSTALL_PREFIX="$staging" > "$work/ft.log" 2>&1 || { tail -30 "$work/ft.log" >&2; exit 1; }
cmake --build "$work/ft-build" -j "$jobs" --target install >> "$work/ft.log" 2>&1 || { tail -30 "$work/ft.log" >&2; exit 1; }

log "SDL2"
sdl="$(src_dir 'libsdl2-2*')"
# Without threads SDL's silent audio driver cannot start its mixing
# thread. The headless runs (the stage tool under node) open it only to
# load and measure sounds, so it is told that it feeds itself.
sed -i 's/impl->OnlyHasDefaultOutputDevice = SDL_TRUE;/&\n    impl->ProvidesOwnCallbackThread = SDL_TRUE;/' \
  "$sdl/src/audio/dummy/SDL_dummyaudio.c"
grep -q ProvidesOwnCallbackThread "$sdl/src/audio/dummy/SDL_dummyaudio.c"
sdl_sources=()
for dir in . atomic audio audio/emscripten audio/dummy audio/disk cpuinfo events file filesystem/emscripten \
           haptic haptic/dummy hidapi joystick joystick/emscripten joystick/virtual loadso/dlopen locale \
           locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2 \
           render/software sensor sensor/dummy stdlib thread thread/generic timer timer/unix video \
           video/emscripten video/yuv2rgb; do
  for f in "$sdl/src/$dir"/*.c; do sdl_sources+=("$f"); done
done
compile_lib SDL2 -I"$sdl/include" -I"$sdl/src" -Wno-deprecated-declarations -- "${sdl_sources[@]}"
cp "$sdl"/include/*.h "$staging/include/SDL2/"
cp "$sdl/include/SDL_config_emscripten.h" "$staging/include/SDL2/SDL_config.h"

log "SDL2_mixer"
mixer="$(src_dir 'libsdl2-mixer-*')"
compile_lib SDL2_mixer -I"$staging/include/SDL2" -I"$mixer/include" -I"$mixer/src" -I"$mixer/src/codecs" \
  -DMUSIC_WAV -DMUSIC_MP3_DRMP3 -- \
  "$mixer"/src/{effect_position,effect_stereoreverse,effects_internal,mixer,music,utils}.c \
  "$mixer"/src/codecs/{load_aiff,load_voc,mp3utils,music_wav,music_drmp3}.c
cp "$mixer/include/SDL_mixer.h" "$staging/include/SDL2/"

log "SDL2_ttf"
ttf="$(src_dir 'libsdl2-ttf-*')"
compile_lib SDL2_ttf -I"$staging/include/SDL2" -I"$staging/include/freetype2" -DTTF_USE_HARFBUZZ=0 -- "$ttf/SDL_ttf.c"
cp "$ttf/SDL_ttf.h" "$staging/include/SDL2/"

rm -rf "$prefix"
mv "$staging" "$prefix"
printf '%s\n' "${sources[@]}" "emscripten $emcc_version" > "$prefix/versions.txt"
touch "$prefix/done"
log "built in $((SECONDS - started)) s into $prefix"
echo "$prefix"
