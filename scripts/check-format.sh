#!/usr/bin/env bash
# Fails, listing the files, when any tracked C++ file differs from .clang-format.
# Hand-aligned tables are fenced with "clang-format off" and "clang-format on".
set -euo pipefail
cd "$(dirname "$0")/.."

unformatted=()
while IFS= read -r file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files '*.cpp' '*.h')
if ((${#unformatted[@]})); then
  echo "These files differ from .clang-format (clang-format -i FILE mends them):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "Formatting: every C++ file matches .clang-format"
