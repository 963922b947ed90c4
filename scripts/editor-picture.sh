#!/usr/bin/env bash
# Makes docs/editor.png, the README's picture of the editor, with the editor test's hosts on
# Xvfb (tests/plugin/editor_hosts_test.sh): the CLAP editor after a drag and two host changes, a note sounding.
# Usage: scripts/editor-picture.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target tickwave_plugins tickwave_clap_editor_host tickwave_lv2_ui_host
"$root/tests/plugin/editor_hosts_test.sh" "$build/bin/tickwave-instrument.clap" \
  "$build/bin/tickwave-instrument.lv2" "$build/bin/tickwave-instrument" \
  "$build/tests/plugin/tickwave_clap_editor_host" "$build/tests/plugin/tickwave_lv2_ui_host" \
  "$root/docs/editor.png"
