#!/usr/bin/env bash
# Every `file:line` `text` step of docs/architecture.md is true of the code: the file exists and that line
# holds the text named beside it.
# Usage: architecture_walks.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
page=docs/architecture.md
status=0 steps=0
while IFS=$'\t' read -r file line text; do
  steps=$((steps + 1))
  if [ ! -f "$file" ]; then
    echo "$page: $file does not exist"
    status=1
  elif ! sed -n "${line}p" "$file" | grep -qF -- "$text"; then
    echo "$page: $file:$line does not hold '$text' (it reads: $(sed -n "${line}p" "$file" | sed 's/^ *//'))"
    status=1
  fi
done < <(grep -oE '`[A-Za-z0-9_./-]+:[0-9]+` `[^`]+`' "$page" | sed -E 's/^`([^:]+):([0-9]+)` `([^`]+)`$/\1\t\2\t\3/')
[ "$steps" -gt 0 ] || { echo "$page names no steps"; exit 1; }
[ "$status" -eq 0 ] && echo "$steps steps of $page hold"
exit "$status"
