#!/usr/bin/env bash
# Sets up, builds and then plays or tests Vrexion.
#   ./build.sh play   install what is missing, build, start the game
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh build  install what is missing and build only
#   ./build.sh sanitize  build with clang, AddressSanitizer and UndefinedBehavior-
#                     Sanitizer into build-asan/ and run every test there but
#                     the real-window ones and the install test (every fuzz
#                     target included, 60 s each), then autoplay all 100
#                     stages and compare every row with docs/stages.md
#   ./build.sh sanitize-build TARGET  build one target in build-asan/
#   ./build.sh windows  cross-build the game for 64-bit Windows into build-win/
#                     (vrexion.exe, the tools, Vrexion-win64.zip and the
#                     installer), its libraries from Debian's sources, cached
#   ./build.sh windows-test  the same, then test it under Wine and Xvfb
#   ./build.sh web    build the browser version into build-web/ (the page, its
#                     script, wasm and data: zip the folder to put it on a host)
#   ./build.sh serve-web [PORT]  build it and serve it on 127.0.0.1 (8080)
#   ./build.sh web-test  build it and test it: the stage tool on node and the
#                     page in headless Chromium (tests/web/run.sh)
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libcairo2-dev libmp3lame-dev libebur128-dev fonts-vlgothic fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xdotool zenity x11-apps openbox
  desktop-file-utils appstream xdg-user-dirs
  jq  # tools/house/check_os_calls.sh reads compile_commands.json
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build build -j "$(nproc)"
}

# Sanitizers halt at the first report; leaks count as failures. The code is
# also instrumented for coverage so that the game's fuzz targets
# (tests/fuzz) can be built in the same tree; the per-pass plumbing those
# targets run but no input file steers is left out of the coverage
# instrumentation (tests/fuzz/coverage_ignore.txt).
sanitizer_flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
sanitizer_flags+=" -fsanitize-coverage-ignorelist=$PWD/tests/fuzz/coverage_ignore.txt"
configure_sanitized() {
  CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVREXION_BENCH=OFF \
    -DVREXION_FUZZ=ON -DCMAKE_C_FLAGS="$sanitizer_flags" -DCMAKE_CXX_FLAGS="$sanitizer_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > /dev/null
}

# ---- the browser build ----------------------------------------------------
# Emscripten and Chromium from Debian; the libraries built from Debian's
# sources by web/build_deps.sh into a cache outside the clone (reused).
web_packages=(emscripten chromium dpkg-dev fonts-vlgothic)
web_deps() {
  install_missing
  local native=("${packages[@]}")
  packages=("${web_packages[@]}")
  install_missing
  if ! command -v npm > /dev/null; then packages=(npm); install_missing; fi
  packages=("${native[@]}")
  web_deps_dir="$(nice web/build_deps.sh)"
}
build_web() {
  web_deps
  build  # the game's data comes from the native build's generators
  source web/emsdk_env.sh
  emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=Release -DVREXION_TESTS=OFF -DVREXION_BENCH=OFF \
    -DVREXION_WEB_DEPS="$web_deps_dir" -DVREXION_NATIVE_GAME_DIR="$PWD/build/game" \
    -DVREXION_WEB_SITE="$PWD/build-web" > /dev/null
  cmake --build build-wasm -j "$(nproc)"
}
test_web() {
  build_web
  tests/web/run.sh
}

# ---- Windows ------------------------------------------------------------
# The cross compilers, Wine for the tests, NSIS for the installer; the
# libraries are cross-built from Debian's source packages by
# tools/windows/deps.sh into a cache outside the clone.
windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev ninja-build nsis zip unzip icoutils
  wine wine64 xvfb xdotool x11-apps netpbm imagemagick jq)
windows_deps() {
  packages+=("${windows_packages[@]}")
  install_missing
  VREXION_WIN_DEPS="$(nice -n 10 tools/windows/deps.sh | tail -n 1)"
}
build_windows() {
  windows_deps
  build  # the host build generates the data and icons the packages ship
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DVREXION_WIN_DEPS="$VREXION_WIN_DEPS" -DVREXION_HOST_BUILD="$PWD/build" \
    -DVREXION_TESTS=OFF -DVREXION_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build build-win -j "$(nproc)"
}
test_windows() {
  tests/windows/run.sh "$PWD/build-win" "$PWD/build"
}

action="${1:-play}"
case "$action" in
  web) build_web; exit 0 ;;
  serve-web) build_web; exec node web/serve.js build-web "${2:-8080}" ;;
  web-test) test_web; exit 0 ;;
  windows) build_windows; exit 0 ;;
  windows-test) build_windows; test_windows; exit 0 ;;
esac
install_missing
case "$action" in
  sanitize)
    configure_sanitized
    cmake --build build-asan -j "$(nproc)"
    cd build-asan
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # The real-window tests (and the install test, which starts the
    # installed window game) need Xvfb and a display server's libraries,
    # which keep memory for the program's life. The autoplay of every stage
    # (its rows must be those of the table: cleared, and in the same passes,
    # shots and score) runs once, after the suite, in place of the suite's
    # test that does the same.
    ctest --output-on-failure -j "$(nproc)" -E 'window|dist\.install|EveryStagePlaysAsTheStageTableSays'
    exec ../tests/stage/stage_table_all.sh .
    ;;
  sanitize-build)
    configure_sanitized
    exec cmake --build build-asan -j "$(nproc)" --target "${2:?which target}"
    ;;
esac
build
case "$action" in
  play)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: run it under Xvfb with 'xvfb-run -s \"-screen 0 1024x768x24\" ./build.sh play'." >&2
      exit 1
    fi
    cd build/game && exec ../bin/vrexion
    ;;
  test)
    (cd build && ctest --output-on-failure -j "$(nproc)")
    test_web
    build_windows && test_windows
    ;;
  build) ;;
  *) echo "usage: ./build.sh [play|test|build|sanitize|sanitize-build TARGET|web|serve-web [PORT]|web-test|windows|windows-test]" >&2; exit 2 ;;
esac
