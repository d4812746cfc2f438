#!/usr/bin/env bash
# A headless library (the engine's core, the game, the sandboxes, the harness) calls nothing of SDL, SDL2_mixer
# or GL: those belong to the back ends.
# Usage: headless_core_symbols.sh LIBRARY
set -euo pipefail
found=$(nm -u --format=just-symbols "$1" | grep -E '^(SDL_|Mix_|epoxy_|gl[A-Z]|emscripten_gl)' | sort -u || true)
if [ -n "$found" ]; then
  echo "$1 calls into a back end:"
  echo "$found"
  exit 1
fi
echo "$1: no SDL, mixer or GL symbols"
