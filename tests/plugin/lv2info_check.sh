#!/usr/bin/env bash
# The LV2 bundle is well-formed as lilv's lv2info reads it: an instrument with an atom
# (MIDI) input, two audio outputs and 738 control inputs (736 instrument bytes, the muted and the
# soloed channels), 98 of them not automatable (the wave-shape bytes and the hidden Reserved byte
# of each channel, mute and solo), and 17 control outputs (latency, sixteen channel levels).
# Usage: lv2info_check.sh BUNDLE_DIR
set -euo pipefail
bundle=$1
# Only this bundle and the system's LV2 specifications on the path.
path=$(mktemp -d)
trap 'rm -rf "$path"' EXIT
ln -s "$(realpath "$bundle")" "$path/"
info=$(LV2_PATH="$path:/usr/lib/lv2" lv2info urn:tickwave:instrument)

fail=0
expect() {  # description, expected, actual
  if [[ "$2" != "$3" ]]; then
    echo "FAIL: $1: expected $2, lv2info shows $3"
    fail=1
  else
    echo "ok: $1: $3"
  fi
}
# One line per port: its kind and direction, "AtomPort InputPort" and so on.
ports=$(awk '
  function flush() { if (kind != "") print kind " " dir; kind = ""; dir = "" }
  /^\tPort [0-9]+:/ { flush(); inPort = 1; next }
  inPort && /#(AudioPort|ControlPort|AtomPort|CVPort)$/ { kind = $NF; sub(/.*#/, "", kind) }
  inPort && /#(InputPort|OutputPort)$/ { dir = $NF; sub(/.*#/, "", dir) }
  inPort && /Symbol:/ { inPort = 0 }
  END { flush() }' <<<"$info")
expect "class" "Instrument Plugin" "$(sed -n 's/^\tClass: *//p' <<<"$info")"
expect "atom inputs" 1 "$(grep -c '^AtomPort InputPort$' <<<"$ports" || true)"
expect "audio outputs" 2 "$(grep -c '^AudioPort OutputPort$' <<<"$ports" || true)"
expect "audio inputs" 0 "$(grep -c '^AudioPort InputPort$' <<<"$ports" || true)"
expect "control inputs" 738 "$(grep -c '^ControlPort InputPort$' <<<"$ports" || true)"
expect "first control" "ch1_Reserved" "$(grep -A3 'lv2core#InputPort' <<<"$info" | sed -n 's/^\t\tSymbol: *//p' | sed -n 2p)"
expect "control outputs" 17 "$(grep -c '^ControlPort OutputPort$' <<<"$ports" || true)"
# Hosts may automate every control but the wave-shape bytes (Waveform, Harmonic1 to 4), the
# hidden Reserved byte of each channel and the editor's mute and solo, which the description
# marks not automatable.
expect "controls not automatable" 98 "$(grep -c 'NonAutomatable' "$bundle"/tickwave-instrument.ttl || true)"
exit $fail
