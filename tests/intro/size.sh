#!/usr/bin/env bash
# The intro player's size: the raw and the `xz -9e` size of each program against
# intro/size-budget.txt (failing when a program is over it), and what takes the bytes, part by
# part, from the linker's map.
# Usage: size.sh BUDGET_FILE PROGRAM...   (each PROGRAM with its PROGRAM.map beside it)
set -euo pipefail
BUDGET=$1
shift
status=0
for program in "$@"; do
  name=$(basename "$program")
  raw=$(stat -c %s "$program")
  packed=$(xz -9e -c "$program" | wc -c)
  read -r raw_budget packed_budget < <(awk -v n="$name" '$1 == n {print $2, $3}' "$BUDGET")
  [[ -n ${raw_budget:-} ]] || { echo "FAIL: $name has no budget in $BUDGET"; exit 1; }
  printf '%-20s raw %7d bytes (budget %7d)   xz -9e %6d bytes (budget %6d)\n' \
    "$name" "$raw" "$raw_budget" "$packed" "$packed_budget"
  if ((raw > raw_budget || packed > packed_budget)); then
    echo "FAIL: $name is over its budget"
    status=1
  fi
  # Bytes of code and data per part (object file or library member), largest first.
  awk '
    /^ \.(text|rdata|data|xdata|pdata|rodata|eh_frame)[^ ]* *$/ { pending = 1; next }
    pending && $1 ~ /^0x/ { add($2, $3); pending = 0; next }
    /^ \.(text|rdata|data|xdata|pdata|rodata|eh_frame)[^ ]* +0x/ { add($3, $4); pending = 0; next }
    { pending = 0 }
    function hex(text,   i, n) {
      n = 0
      for (i = 3; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
      return n
    }
    function add(size, file) {
      n = hex(size); if (n == 0) return
      sub(/.*\//, "", file); sub(/\.(cpp\.obj|cpp\.o)$/, "", file)
      if (file ~ /^libmingwex\.a\(.*-(sin|pow|powi|exp2|exp2l|log2l|fmod|trunc|ldexp)\.o\)/) file = "maths (sin, pow, exp2, fmod, trunc)"
      else if (file ~ /^lib(user32|kernel32|dsound)\.a/) file = "Windows import stubs"
      else if (file ~ /^lib(mingw|msvcrt|gcc|c_nonshared)|^crt|^lib64_/) file = "C run-time start-up and helpers"
      else if (file ~ /builtin_song/) file = "the song image"
      else if (file ~ /credits_text/) file = "the credits line"
      else if (file ~ /ltrans/) file = "the engine and the player (one unit, linked with LTO)"
      else if (file ~ /^Scrt1|^crt/) file = "C run-time start-up and helpers"
      parts[file] += n
    }
    END { for (f in parts) printf "  %7d  %s\n", parts[f], f }
  ' "$program.map" | sort -rn
done
exit $status
