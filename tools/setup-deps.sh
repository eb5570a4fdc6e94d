#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine; quick when all is present.
# The gtkmm and xcb headers are for the VST3 SDK's editorhost, which the tests build from the
# team's copy of the SDK.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config
          g++-mingw-w64-i686 wine wine32:i386 g++-mingw-w64-x86-64 wine64
          g++-aarch64-linux-gnu libc6-arm64-cross qemu-user
          xvfb xdotool x11-apps imagemagick libx11-dev libxtst-dev
          googletest libgtest-dev libbenchmark-dev libsndfile1-dev libcli11-dev libpng-dev
          clang clang-format libclang-rt-14-dev fonts-dejavu-core libfreetype-dev sox flac jq
          libsamplerate0-dev
          lv2-dev lilv-utils sordi ardour jackd2 jalv libsuil-0-0 x11-utils qtractor libasound2-dev
          dpf-source zlib1g-dev libjsoncpp-dev python3
          libgtkmm-3.0-dev libx11-xcb-dev libxcb-util-dev libxcb-cursor-dev libxcb-xkb-dev
          libxkbcommon-x11-dev libxcb-keysyms1-dev)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
