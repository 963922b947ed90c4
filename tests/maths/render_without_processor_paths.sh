#!/usr/bin/env bash
# The render does not depend on the C library's processor-specific paths: the
# built-in song rendered with glibc's AVX2, FMA and AVX-512 paths turned off
# equals the normal render, byte for byte.
# Usage: render_without_processor_paths.sh TICKWAVE
set -euo pipefail
tickwave=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$tickwave" render -o "$dir/normal.wav"
GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX512F "$tickwave" render -o "$dir/plain.wav"
cmp "$dir/normal.wav" "$dir/plain.wav"
echo "the render is the same without glibc's AVX2, FMA and AVX-512 paths"
