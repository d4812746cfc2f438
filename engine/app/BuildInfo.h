#pragma once

namespace carrot {

// Which build this program is: a recording names it, since a run replays exactly on the build that played it.
const char* buildPlatform();  // "native" or "wasm"
const char* buildId();        // the source's commit, "-modified" when built from changed sources

}  // namespace carrot
