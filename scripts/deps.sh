#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need (only what is missing).
set -euo pipefail
pkgs=(
  cmake ninja-build ccache clang libclang-rt-14-dev lld pkg-config g++
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgl-dev libgl1-mesa-dri libgl1-mesa-dev mesa-utils
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libogg-dev libvorbisidec-dev libvorbis-dev
  xvfb xauth fonts-liberation fonts-dejavu-core ffmpeg util-linux
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
