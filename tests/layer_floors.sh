#!/usr/bin/env bash
# The floors of the code hold: the program over the sandboxes and the harness, both over the game over the
# engine; inside the engine its subsystems in their declared order (core at the bottom, the app at the top);
# inside the game its folders in their order with the game's own setup (the files at game/'s root) on top;
# and back-end headers (SDL, GL, emscripten) only in the sdl/, gl/ and web/ folders. Names every include
# that reaches up a floor.
# Usage: layer_floors.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0
# forbid FOLDER PATTERN WHY: no file under FOLDER includes a path that starts with PATTERN (with
# skip_backends=1, leaving out FOLDER's back-end folders, which have floors of their own).
skip_backends=0
forbid() {
  [ -d "$1" ] || return 0
  local found skip=()
  [ "$skip_backends" -eq 1 ] && skip=(--exclude-dir=sdl --exclude-dir=gl --exclude-dir=web)
  found=$(grep -rnE --include='*.h' --include='*.cpp' "${skip[@]}" "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)" "$1" || true)
  if [ -n "$found" ]; then
    printf '%s:\n%s\n' "$3" "$found"
    status=1
  fi
}
forbid engine '(game|sdk|harness|app)/' "the engine knows nothing of the game, the sandboxes, the harness or the program"
# The engine's subsystems and what each may include besides itself; the app, on top, includes any. A new
# subsystem goes into this list with what it needs.
engine_floors=(
  "core:"
  "display:core"
  "prefs:core"
  "audio:core"
  "input:core display"
  "physics:core"
  "animation:core physics"  # named: a clip animates a box collider's centre and size
  "ui:core display input"
  "render:core display"
)
for d in engine/*/; do
  [ -d "$d" ] || continue
  sub=${d#engine/}
  sub=${sub%/}
  [ "$sub" = app ] && continue
  allowed=""
  for e in "${engine_floors[@]}"; do
    [ "${e%%:*}" = "$sub" ] && allowed="${e#*:} $sub"
  done
  if [ -z "$allowed" ]; then
    echo "engine/$sub is not in this script's list of the engine's subsystems:"
    find "engine/$sub" -name '*.h' -o -name '*.cpp'
    status=1
    continue
  fi
  others=""
  for o in app "${engine_floors[@]%%:*}" engine/*/; do
    o=${o#engine/}
    o=${o%/}
    [[ " $allowed " == *" $o "* || "|$others|" == *"|$o|"* ]] || others+="${others:+|}$o"
  done
  skip_backends=1
  [ -z "$others" ] || forbid "engine/$sub" "engine/($others)/" "engine/$sub includes only ${allowed// /, } of the engine"
  skip_backends=0
  # Its back ends (sdl/, gl/, web/) are the back-end library, which stands on the whole headless engine:
  # they include any subsystem but the app, and no other subsystem's back end.
  for b in sdl gl web; do
    [ -d "engine/$sub/$b" ] || continue
    theirs=""
    for o in "${engine_floors[@]%%:*}"; do [ "$o" = "$sub" ] || theirs+="${theirs:+|}$o"; done
    forbid "engine/$sub/$b" "engine/app/|engine/($theirs)/(sdl|gl|web)/" \
      "engine/$sub/$b, a back end, includes the headless engine and its own subsystem's back ends only"
  done
done
# Back-end headers belong to the back ends' own folders.
backend_headers='SDL|SDL2/|GL/|GLES|EGL/|epoxy/|emscripten|AL/'
for root in engine game sdk harness app server; do
  [ -d "$root" ] || continue
  found=$(grep -rnE --include='*.h' --include='*.cpp' --exclude-dir=sdl --exclude-dir=gl --exclude-dir=web \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($backend_headers)" "$root" || true)
  if [ -n "$found" ]; then
    printf '%s:\n%s\n' "a back end's headers only in an sdl/, gl/ or web/ folder" "$found"
    status=1
  fi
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
  forbid "$d" 'game/[^/"]+"' "$d includes nothing of game/'s root: the game's setup is its top floor"
done
[ "$status" -eq 0 ] && echo "every include stays on its floor or below"
exit "$status"
