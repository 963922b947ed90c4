#!/usr/bin/env bash
# The engine's maths are its own: no program or library given here takes sin,
# tan, exp2 or pow (nor a float, long double or glibc-internal variant of them)
# from the C library.
# Usage: no_maths_imports.sh PROGRAM_OR_LIBRARY...
set -euo pipefail
status=0
for binary in "$@"; do
  imports=$(nm -D --undefined-only "$binary" | awk '{print $NF}' | sed 's/@.*//')
  found=$(grep -xE '_*(sin|tan|exp2|pow|sincos)(f|l|f32|f64|f128|32|64)?(_finite)?' <<< "$imports" || true)
  if [[ -n $found ]]; then
    echo "FAIL: $(basename "$binary") imports: $(tr '\n' ' ' <<< "$found")"
    status=1
  else
    echo "$(basename "$binary"): no sin, tan, exp2 or pow from the C library"
  fi
done
exit $status
