#!/usr/bin/env bash
# Installs the Debian packages tickwave needs to build and test, when missing.
# Usage: scripts/install-deps.sh [build|test|docs]
# docs: what scripts/sound-design.sh needs to measure renders and draw its pictures.
# test also lists the Debian archive's source packages, from which the Windows build takes the
# libraries it links statically (scripts/fetch-windows-sources.sh); make builds one of them, opus,
# with its configure script.
set -euo pipefail

build_packages=(g++ cmake ninja-build pkg-config libsndfile1-dev libebur128-dev libcli11-dev libsdl2-dev libx11-dev
  libportsmf-dev dpf-source libsamplerate0-dev libgl-dev)
test_packages=(clang-format libgtest-dev libgmock-dev sox xz-utils xvfb xauth xdotool x11-utils openbox pulseaudio pulseaudio-utils
  imagemagick jalv xclip
  jackd2 libjack-jackd2-dev
  clang libclang-rt-14-dev g++-mingw-w64-x86-64 make wine wine64 liblilv-dev lv2-dev lilv-utils dpkg-dev)
docs_packages=(sox python3-numpy python3-matplotlib)

packages=("${build_packages[@]}")
if [[ "${1:-build}" == test ]]; then
  packages+=("${test_packages[@]}")
elif [[ "${1:-build}" == docs ]]; then
  packages+=("${docs_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The source packages of the archive the binary ones come from: a deb-src entry for each deb entry
# of Debian's own source lists, added once (apt-get source finds nothing without them).
add_debian_source_packages() {
  apt-get source --print-uris -qq libsamplerate >/dev/null 2>&1 && return
  echo "Listing the Debian archive's source packages"
  local list=/etc/apt/sources.list.d/tickwave-deb-src
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list.sources"
  fi
  if [[ -f /etc/apt/sources.list ]] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list >"$list.list"
  fi
  apt-get update -qq
}
if [[ "${1:-build}" == test ]]; then
  add_debian_source_packages
fi
