#!/usr/bin/env bash
# Counts the long code lines the reference engine (src/reference) and the fast engine (src/fast)
# both hold: trimmed lines of 25 characters or more, comments and includes aside, that stand in a
# file of each folder. Each line that remains is meant to be listed, with its reason, in
# docs/engine.md. Prints the lines with --list.
# Usage: scripts/shared-engine-lines.sh [--list]
set -euo pipefail
cd "$(dirname "$0")/.."

# A folder's long code lines, one each, trimmed: block comments, line comments and #include
# lines dropped.
long_lines() {
  cat "$1"/*.h "$1"/*.cpp |
    perl -0777 -pe 's{/\*.*?\*/}{}gs' |
    sed -E 's#(^|[^:"])//.*$#\1#; s/^[[:space:]]+//; s/[[:space:]]+$//' |
    grep -vE '^#include' |
    awk 'length($0) >= 25' | sort -u
}

shared=$(comm -12 <(long_lines src/reference) <(long_lines src/fast))
if [[ ${1:-} == --list ]]; then
  printf '%s\n' "$shared"
fi
echo "Long code lines in both src/reference and src/fast: $(grep -c . <<<"$shared" || true)"
