#!/usr/bin/env bash
# Installs, from Debian packages only, everything the build, the tests and the tools need.
# Safe to run again: it does nothing when all is in place.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev llvm
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32 xvfb xauth
  libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386 libxcomposite1:i386 libxinerama1:i386
  libxfixes3:i386 libxxf86vm1:i386
  libgl1-mesa-dri libgl1-mesa-dri:i386 libglx-mesa0:i386 libgl1:i386 libegl1 libegl-dev libgl-dev libegl-mesa0
  libopengl-dev
  googletest libgtest-dev libbenchmark-dev libstb-dev libcli11-dev nlohmann-json3-dev
  valgrind zip unzip python3 git
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  missing=("${packages[@]}")
else
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
