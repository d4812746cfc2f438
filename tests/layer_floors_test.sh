#!/usr/bin/env bash
# layer_floors.sh passes a tree without back arrows and fails, naming the file, on each kind of back arrow.
# Usage: layer_floors_test.sh PATH_TO_layer_floors.sh
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{engine/core,engine/display,engine/audio/sdl,engine/input,engine/render/gl,engine/animation,engine/physics,engine/ui,engine/app,game/run,game/screens,game/shared,sdk,harness,app/desktop,tests/engine/core}
# Every include here goes down a floor, or stays on its own.
printf '#include "engine/core/Log.h"\n' >"$tree/engine/audio/Clip.cpp"
printf '#include <SDL.h>\n#include <SDL_mixer.h>\n#include "engine/audio/Clip.h"\n' >"$tree/engine/audio/sdl/Mixer.cpp"
printf '#include <epoxy/gl.h>\n#include "engine/ui/UiSystem.h"\n' >"$tree/engine/render/gl/Gl.cpp"
printf '#include "engine/core/Log.h"\n' >"$tree/engine/display/Display.cpp"
printf '#include "engine/display/Display.h"\n#include "engine/core/Log.h"\n' >"$tree/engine/render/Camera.cpp"
printf '#include "engine/physics/BoxCollider.h"\n' >"$tree/engine/animation/Bind.cpp"
printf '#include "engine/input/Input.h"\n#include "engine/display/Display.h"\n' >"$tree/engine/ui/Button.cpp"
printf '#include "game/run/RunTypes.h"\n#include "game/screens/ScreensTypes.h"\n' >"$tree/game/GameSetup.cpp"
printf '#include "engine/audio/Clip.h"\n#include "engine/core/Log.h"\n' >"$tree/engine/app/App.cpp"
printf '#include "engine/audio/Clip.h"\n#include <vector>\n#include "game/shared/Sound.h"\n' >"$tree/game/run/Run.cpp"
printf '#include "game/run/Run.h"\n#include "game/screens/Menu.h"\n' >"$tree/game/screens/Menu.cpp"
printf '#include "game/run/Run.h"\n' >"$tree/sdk/Sandbox.cpp"
printf '#include "game/run/Run.h"\n#include "engine/app/App.h"\n' >"$tree/harness/Autoplayer.cpp"
printf '#include "sdk/Sandbox.h"\n#include "harness/Autoplayer.h"\n#include "engine/render/gl/GlBackend.h"\n' >"$tree/app/desktop/main.cpp"
if ! out=$("$check" "$tree"); then
  echo "a tree without back arrows was refused:"
  echo "$out"
  exit 1
fi
failures=0
# file | an include that reaches up
while IFS='|' read -r file line; do
  [ -n "$file" ] || continue
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$line" >"$tree/$file"
  if out=$("$check" "$tree"); then
    echo "not caught: $line in $file"
    failures=$((failures + 1))
  elif ! grep -q "$file" <<<"$out"; then
    echo "caught but not named: $line in $file"
    failures=$((failures + 1))
  fi
  rm "$tree/$file"
  rmdir "$(dirname "$tree/$file")" 2>/dev/null || true
done <<'CASES'
engine/core/Res.cpp|#include "engine/audio/Clip.h"
engine/core/World.cpp|#include "engine/input/Input.h"
engine/core/Scene.h|#include "engine/render/Mesh.h"
engine/core/Types.cpp|  #  include "engine/app/EngineTypes.h"
engine/audio/AudioTypes.cpp|#include "engine/app/EngineTypes.h"
engine/input/Keys.cpp|#include "game/run/Run.h"
engine/render/gl/Gl.cpp|#include <sdk/Sandbox.h>
engine/app/App.cpp|#include "app/Options.h"
game/run/Runner.cpp|#include "sdk/Sandbox.h"
game/run/Screen.cpp|#include "engine/render/gl/GlBackend.h"
game/run/Main.cpp|#include "app/Main.h"
game/run/Player.cpp|#include "harness/Autoplayer.h"
engine/ui/Button.cpp|#include "harness/Autoplayer.h"
sdk/Ads.cpp|#include "harness/Autoplayer.h"
harness/Dump.cpp|#include "sdk/Sandbox.h"
harness/Dump.cpp|#include "app/Program.h"
game/run/Hud.cpp|#include "game/screens/Hud.h"
game/shared/Sound.cpp|#include "game/run/Run.h"
game/newfolder/Thing.cpp|#include "game/run/Run.h"
sdk/Ads.cpp|#include "app/Main.h"
tests/engine/core/WorldTest.cpp|#include "game/run/Run.h"
engine/core/Clock.cpp|#include <SDL.h>
engine/input/Keys.cpp|#include <SDL2/SDL_keyboard.h>
engine/ui/Draw.cpp|#include <GL/gl.h>
game/run/Touch.cpp|#include <SDL.h>
sdk/Page.cpp|#include <emscripten.h>
harness/Shot.cpp|#include <epoxy/gl.h>
engine/render/Sky.cpp|#include "engine/input/Input.h"
engine/animation/Fade.cpp|#include "engine/ui/Text.h"
engine/physics/Body.cpp|#include "engine/audio/Clip.h"
engine/ui/Mesh.cpp|#include "engine/render/Mesh.h"
engine/newpart/Thing.cpp|#include "engine/core/Log.h"
engine/render/Frame.cpp|#include "engine/ui/UiSystem.h"
engine/display/Screen.cpp|#include "engine/input/Input.h"
engine/render/gl/Window.cpp|#include "engine/app/App.h"
engine/render/gl/Touch.cpp|#include "engine/input/sdl/SdlInput.h"
game/run/RunTypes.cpp|#include "game/GameSetup.h"
game/screens/Types.cpp|  #include "game/GameSetup.h"
CASES
[ "$failures" -eq 0 ] && echo "every back arrow was caught and named"
exit "$failures"
