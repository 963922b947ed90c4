#!/usr/bin/env bash
# Builds tickwave and runs every test: installs what is missing, configures a
# release build in build/, runs CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_BUILD_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure
