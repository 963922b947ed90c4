#!/usr/bin/env bash
# The by-hand proof of the engine's maths: 10^8 arguments per function (sin,
# tan, exp2, pow) over the engine's domains checked against MPFR, two functions
# at a time, and the arguments closest to a midpoint listed. With
# --hard-cases, writes those into tests/maths/hard_cases.inc, which the test
# CorrectRounding.HardCases checks on every run.
# Usage: scripts/check-maths.sh [--hard-cases] [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."

write_hard_cases=0
[[ "${1:-}" == --hard-cases ]] && { write_hard_cases=1; shift; }
count=${1:-100000000}

scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTICKWAVE_BUILD_TESTS=ON >/dev/null
cmake --build build --target tickwave_maths_check >/dev/null
check=build/tests/maths/tickwave_maths_check
log=build/maths-check
mkdir -p $log

status=0
for pair in "sin tan" "exp2 pow"; do
  pids=()
  for f in $pair; do
    $check "$f" "$count" > "$log/$f.txt" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
done
cat $log/{sin,tan,exp2,pow}.txt

if ((write_hard_cases)); then
  {
    echo "// The arguments closest to a midpoint found by scripts/check-maths.sh ($count per function)."
    for f in sin tan exp2; do
      name=$(tr a-z A-Z <<< "${f:0:1}")${f:1}
      awk -v f="$f" -v n="$name" '$1 == "hard" && $3 == f {printf "{\"cr%s\", %s, cr%s, mpfr%s},\n", n, $4, n, n}' \
        "$log/$f.txt"
    done
  } > tests/maths/hard_cases.inc
  {
    echo "// The pow arguments closest to a midpoint found by scripts/check-maths.sh ($count)."
    awk '$1 == "hard" && $3 == "pow" {sub(":", "", $6); printf "{%s, %s},\n", $4, $6}' $log/pow.txt
  } > tests/maths/hard_pow_cases.inc
fi
exit $status
