#!/usr/bin/env bash
# Checks that the engine map (docs/engine.md) names only things that exist:
#  - every file it names: a path with a slash from the repository's root or from src/, a bare
#    file name (oscillator.cpp) anywhere under src/ or tests/;
#  - every test it names in backticks, as GoogleTest prints them: Suite.Test,
#    Suite.* or Suite.Prefix*, and Instance/Suite.Test/* for a parameterised test,
#    found as TEST, TEST_F or TEST_P in tests/ (and the instance as
#    INSTANTIATE_TEST_SUITE_P).
# Prints each missing one and exits 1 if any is missing.
# Usage: scripts/check-engine-map.sh [MAP]   (docs/engine.md by default)
set -euo pipefail
cd "$(dirname "$0")/.."
map=${1:-docs/engine.md}

missing=0
report() {
  echo "$map names $1, which does not exist" >&2
  missing=1
}

# Files: words ending in a source, text or document suffix, and backticked paths.
files=$(grep -oE '[A-Za-z0-9_./-]+\.(h|cpp|txt|md|sh|cmake)\b' "$map" | sort -u)
paths=$(grep -oE '`(src|tests|docs|scripts|bench|assets)/[^`]*`' "$map" | tr -d '`' | sort -u)
for name in $files $paths; do
  if [[ $name == */* ]]; then
    [[ -e $name || -e src/$name ]] || report "the file $name"
  elif [[ -z $(find src tests -name "$name" -print -quit) ]]; then
    report "the file $name"
  fi
done

# Every test declared in tests/, one "Suite.Test" a line.
declared=$(grep -rhoE '\bTEST(_F|_P)?\(\s*[A-Za-z0-9_]+,\s*[A-Za-z0-9_]+\s*\)' tests |
  sed -E 's/^TEST(_F|_P)?\(\s*([A-Za-z0-9_]+),\s*([A-Za-z0-9_]+)\s*\)$/\2.\3/' | sort -u)
instances=$(grep -rhoE 'INSTANTIATE_TEST_SUITE_P\(\s*[A-Za-z0-9_]+,\s*[A-Za-z0-9_]+' tests |
  sed -E 's/^INSTANTIATE_TEST_SUITE_P\(\s*([A-Za-z0-9_]+),\s*([A-Za-z0-9_]+)$/\1\/\2/' | sort -u)

tests=$(grep -oE '`([A-Za-z0-9_]+/)?[A-Z][A-Za-z0-9_]*\.([A-Za-z0-9_]*\*?)(/\*)?`' "$map" |
  tr -d '`' | grep -vE '\.(h|cpp|txt|md|sh|cmake)$' | sort -u || true)
for test in $tests; do
  name=${test%/\*}  # a parameterised test's cases
  if [[ $name == */* ]]; then
    instance=${name%%/*}
    name=${name#*/}
    grep -qxF "$instance/${name%%.*}" <<<"$instances" || report "the test $test"
  fi
  suite=${name%%.*}
  pattern=${name#*.}
  prefix=${pattern%\*}
  if [[ $pattern == *\* ]]; then
    grep -q "^$suite\.$prefix" <<<"$declared" || report "the test $test"
  else
    grep -qxF "$suite.$pattern" <<<"$declared" || report "the test $test"
  fi
done

[[ $missing == 0 ]] && echo "Engine map: every file and test it names exists"
exit $missing
