#!/usr/bin/env bash
# The floors of the code hold: the program over the sandboxes and the harness, both over the game over the
# engine, and inside the
# engine core at the bottom and the app at the top, and the game's folders in their order. Names every include
# that reaches up a floor.
# Usage: layer_floors.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0
# forbid FOLDER PATTERN WHY: no file under FOLDER includes a path that starts with PATTERN.
forbid() {
  [ -d "$1" ] || return 0
  local found
  found=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)" "$1" || true)
  if [ -n "$found" ]; then
    printf '%s:\n%s\n' "$3" "$found"
    status=1
  fi
}
forbid engine '(game|sdk|harness|app)/' "the engine knows nothing of the game, the sandboxes, the harness or the program"
forbid engine/core 'engine/(animation|app|audio|input|physics|prefs|render|ui)/' \
  "engine/core is the engine's floor: it includes no other part of the engine"
for d in engine/*/; do
  [ "$d" = engine/app/ ] || forbid "${d%/}" 'engine/app/' "only the app includes engine/app: a subsystem registers its own types"
done
forbid game '(sdk|harness|app)/|engine/[a-z_]+/(sdl|gl|web)/' \
  "the game reaches neither the sandboxes, the harness, the program nor a back end"
forbid sdk '(harness|app)/' "the sandboxes know nothing of the harness or the program"
forbid harness '(sdk|app)/' "the harness knows nothing of the sandboxes or the program"
forbid server '(game|sdk|harness|app)/|engine/[a-z_]+/(sdl|gl|web)/' "the games server stands on the engine's headless core alone"
forbid engine 'server/' "the engine knows nothing of the games server"
forbid tests/engine '(game|sdk|app)/' "the engine's tests run on the engine alone"
# Inside the game, bottom up: each folder includes only itself and the folders before it. A new folder goes
# into this list where its includes put it.
game_floors=(platform shared run progress pickups presentation track ads games_service screens)
for d in game/*/; do
  [ -d "$d" ] || continue
  d=${d%/}
  above="" seen=0
  for f in "${game_floors[@]}"; do
    [ "$seen" -eq 1 ] && above+="${above:+|}$f"
    [ "game/$f" = "$d" ] && seen=1
  done
  if [ "$seen" -eq 0 ]; then
    echo "$d is not in this script's list of the game's folders:"
    find "$d" -name '*.h' -o -name '*.cpp'
    status=1
  elif [ -n "$above" ]; then
    forbid "$d" "game/($above)/" "$d includes only itself and the game's folders below it"
  fi
done
[ "$status" -eq 0 ] && echo "every include stays on its floor or below"
exit "$status"
