#!/usr/bin/env bash
# Builds tickwave and renders the built-in song to build/tickwave.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_BUILD_TESTS=OFF
cmake --build build --target tickwave
build/src/tools/tickwave render -o build/tickwave.wav
echo "Rendered the built-in song to build/tickwave.wav"
