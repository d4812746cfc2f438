#!/usr/bin/env bash
# The game's folders include only themselves and the folders below them, so no two lean on each other.
# Usage: game_layers.sh GAME_DIR
set -euo pipefail
# Bottom up; a new folder goes into this list where its includes put it.
order=(platform shared run progress pickups presentation track ads games_service screens autoplay)
rank() {
  local i
  for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
cd "$1"
bad=0
for dir in */; do
  dir=${dir%/}
  own=$(rank "$dir")
  if [ "$own" -lt 0 ]; then
    echo "game/$dir is not in this script's order of folders"
    bad=1
    continue
  fi
  while IFS=: read -r file line target; do
    if [ "$(rank "$target")" -gt "$own" ] || [ "$(rank "$target")" -lt 0 ]; then
      echo "game/$file:$line includes game/$target/, which is above game/$dir/"
      bad=1
    fi
  done < <(grep -rnoE '^#include "game/[a-z_]+/' "$dir" | sed -E 's|#include "game/||; s|/$||')
done
[ "$bad" -eq 0 ] && echo "the game's folders include only downwards"
exit "$bad"
