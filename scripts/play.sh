#!/usr/bin/env bash
# Builds tickwave and plays the built-in song: a small window whose title shows
# the credits; Escape or Enter in the window (or Ctrl-C here) ends it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_BUILD_TESTS=OFF
cmake --build build --target tickwave
exec build/src/tools/tickwave "$@"
