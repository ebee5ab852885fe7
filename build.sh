#!/usr/bin/env bash
# Sets up, builds and then plays or tests Vrexion.
#   ./build.sh play   install what is missing, build, start the game
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh build  install what is missing and build only
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libcairo2-dev libmp3lame-dev fonts-vlgothic fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xdotool zenity x11-apps
  desktop-file-utils appstream xdg-user-dirs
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

action="${1:-play}"
install_missing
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
    cd build && ctest --output-on-failure -j "$(nproc)"
    ;;
  build) ;;
  *) echo "usage: ./build.sh [play|test|build]" >&2; exit 2 ;;
esac
