#!/usr/bin/env bash
# Builds the web module and the playground into build/web and serves the folder on localhost.
# Usage: scripts/web.sh [PORT]   (default 8000; open http://localhost:PORT/)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
export DEBIAN_FRONTEND=noninteractive
dpkg-query -W -f='${Status}' emscripten 2>/dev/null | grep -q "install ok installed" ||
  apt-get install -y -qq --no-install-recommends emscripten
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_BUILD_WEB=ON
cmake --build build --target tickwave_web_build
echo "The playground: http://localhost:${1:-8000}/"
exec python3 -m http.server "${1:-8000}" --bind 127.0.0.1 --directory build/web
