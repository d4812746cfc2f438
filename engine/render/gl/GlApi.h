#pragma once
// The GL the back end draws with: 3.3 core through libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in
// the browser. The calls the back end makes are in both.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
