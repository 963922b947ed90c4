#!/usr/bin/env bash
# The intro's engine (the plain engine at -Os, its tables computed at start-up) renders the
# first 40 seconds of the built-in song bit for bit as `tickwave render`.
# Usage: engine_render.sh INTRO_RENDER TICKWAVE
set -euo pipefail
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tickwave-intro.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
"$1" 40 "$WORK/intro.raw"
"$2" render --seconds 40 -o "$WORK/render.wav" 2>/dev/null
sox "$WORK/render.wav" -t raw -e signed -b 16 "$WORK/render.raw"
cmp "$WORK/intro.raw" "$WORK/render.raw" || { echo "FAIL: the intro's samples differ"; exit 1; }
echo "PASS"
