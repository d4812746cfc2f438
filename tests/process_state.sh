#!/usr/bin/env bash
# Every static that the built libraries keep for the whole process (their data in .bss and .data, function
# statics and their guards included) is one that docs/process-state.md lists by name: in its `statics`
# block (state, each of which must still be there) or its `constants` block (made once and only read; an
# optimiser may fold one away). Anything else is process-wide state nobody said would be.
# Usage: process_state.sh PAGE LIBRARY...
set -euo pipefail
page=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The page's names, "WHERE<tab>NAME" (WHERE: the source file's name, or * for a static that every file
# using its header holds; NAME as `nm -C` shows it, with <…> for any template arguments, or * for every
# name of that file: another project's code compiled in), from the block that starts with a line ```KIND.
listed() {
  awk -v kind="$1" '
    $0 == "```" kind { inside = 1; next }
    inside && /^```/ { inside = 0 }
    inside && NF && $1 !~ /^#/ { where = $1; name = $0; sub(/^[^ ]+ +/, "", name); print where "\t" name }
  ' "$page" | sort -u
}
listed statics >"$work/statics"
listed constants >"$work/constants"
if [ ! -s "$work/statics" ]; then
  echo "$page has no \`\`\`statics block"
  exit 1
fi

# The libraries' writable data, "FILE<tab>NAME<tab>SHORT" (SHORT: with every template's arguments as <…>,
# so that one name on the page may stand for every instantiation), guards named by what they guard; the compiler's own (exception tables' references,
# the standard streams' initialiser, a sanitizer's records) left out.
for lib in "$@"; do
  nm -C -f sysv --defined-only "$lib"
done | awk -F'|' '
  /^Symbols from/ { obj = $0; sub(/^[^[]*\[/, "", obj); sub(/\.o\].*$/, "", obj); next }
  NF >= 7 {
    section = $7; gsub(/ /, "", section)
    if (section !~ /^\.(bss|data|tbss|tdata)/ || section ~ /^\.data\.rel\.ro/) next
    name = $1; sub(/[ \t]+$/, "", name)
    if (name ~ /^(DW\.ref\.|std::__ioinit$|__asan|___asan|__odr_asan|__ubsan|__sancov|\.)/) next
    sub(/^guard variable for /, "", name)
    sub(/^reference temporary #[0-9]+ for /, "", name)
    short = name
    while (gsub(/<[^<>]*>/, "\001", short)) {}
    gsub(/\001/, "<…>", short)
    print obj "\t" name "\t" short
  }' | sort -u >"$work/found"
cut -f2,3 "$work/found" | tr '\t' '\n' | sort -u >"$work/names"
{ cut -f1,2 "$work/found"; cut -f1,3 "$work/found"; } | sort -u >"$work/byfile"

status=0
while IFS=$'\t' read -r file name short; do
  if ! grep -qxF -e "$file"$'\t'"$name" -e "*"$'\t'"$name" -e "$file"$'\t'"$short" -e "*"$'\t'"$short" \
    -e "$file"$'\t*' "$work/statics" "$work/constants"; then
    [ "$status" -eq 1 ] || echo "process-wide statics that $page does not list (add a row and the name, or make it the world's):"
    echo "  $file $name"
    status=1
  fi
done <"$work/found"

# A listed static that the libraries no longer hold leaves the page wrong.
while IFS=$'\t' read -r where name; do
  if [ "$name" = "*" ]; then
    cut -f1 "$work/found" | grep -qxF -- "$where" && continue
  elif [ "$where" = "*" ]; then
    grep -qxF -- "$name" "$work/names" && continue
  else
    grep -qxF "$where"$'\t'"$name" "$work/byfile" && continue
  fi
  echo "$page lists $where $name, which no library holds any more"
  status=1
done <"$work/statics"

[ "$status" -eq 0 ] && echo "every process-wide static is on $page ($(wc -l <"$work/found") names)"
exit "$status"
