#!/usr/bin/env bash
# The long runs, not part of the test command: an hour of the built-in song
# rendered in a loop (offline; time per block minute by minute, no non-finite
# sample, the tick counter right), then ten minutes of real-time playback on a
# PulseAudio null sink whose recording must equal the offline render (no underrun).
# Usage: scripts/soak.sh [OFFLINE_MINUTES [PLAYBACK_MINUTES]]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_BUILD_TESTS=ON >/dev/null
cmake --build build --target tickwave tickwave_soak tickwave_close_window tickwave_match_recording

build/bench/tickwave_soak --minutes "${1:-60}"
bash tests/soak/playback_soak.sh build/src/tools/tickwave build/tests/player/tickwave_close_window \
  build/tests/player/tickwave_match_recording assets/credits.txt tests/soak/ten_minutes.twsong "${2:-10}"
