#!/usr/bin/env bash
# Measures the editor on our own Xvfb in the CLAP editor host (tests/plugin/clap_editor_host.cpp):
# the opening time (from the host's create call until the editor's window is mapped, its first
# frame drawn) and the processor time of the whole host process while nothing changes (the host
# calls the plugin's timer at 30 Hz and processes 64 frames a tick, as a DAW would), in % of one
# core. Each of RUNS runs prints its figures; a measurement, not a test.
# Usage: scripts/editor-measure.sh [BUILD_DIR] [IDLE_SECONDS] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
idle=${2:-10}
runs=${3:-3}
cmake --build "$build" --target tickwave-instrument-clap tickwave_clap_editor_host >/dev/null
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb; rm -rf "$work"' EXIT
until [[ -s $work/display ]]; do sleep 0.05; done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
for ((run = 1; run <= runs; ++run)); do
  "$build/tests/plugin/tickwave_clap_editor_host" "$build/bin/tickwave-instrument.clap" \
    --idle "$idle" </dev/null | tr '\n' ' '
  echo
done
