#!/usr/bin/env bash
# Measures what the instrument parameters do, on renders of small songs made by
# the real renderer, and writes docs/sound-design/measurements.md and the
# pictures (docs/sound-design/*.png) that docs/sound-design.md shows.
# Usage: scripts/sound-design.sh   (after a build; TICKWAVE=path picks another tickwave)
# Needs the Debian packages sox, python3-numpy and python3-matplotlib
# (scripts/install-deps.sh docs, run here, installs them when missing, as root),
# and Debian's own python3, which has them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh docs

tickwave=${TICKWAVE:-build/src/tools/tickwave}
if [[ ! -x $tickwave ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build build --target tickwave
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 scripts/sound_design_measure.py --tickwave "$tickwave" --work "$work" --out docs/sound-design
echo "Wrote docs/sound-design/measurements.md and the pictures beside it."
