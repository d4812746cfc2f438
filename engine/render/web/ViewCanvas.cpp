#include "engine/render/web/ViewCanvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace carrot {
namespace {
constexpr const char* kCanvas = "#view";
}

std::unique_ptr<ViewCanvas> ViewCanvas::open(std::string& error) {
    if (!EM_ASM_INT({ return document.querySelector(UTF8ToString($0)) instanceof HTMLCanvasElement ? 1 : 0; }, kCanvas)) {
        error = std::string("the page has no canvas ") + kCanvas + " for the 3D view";
        return nullptr;
    }
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    // Opaque, unsmoothed (multisampling is a software rasteriser's dearest pass), with a depth buffer.
    a.alpha = EM_FALSE;
    a.depth = EM_TRUE;
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.preserveDrawingBuffer = EM_FALSE;
    a.majorVersion = 2;
    a.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &a);
    if (context <= 0) {
        error = "no WebGL 2 context for the 3D view's canvas";
        return nullptr;
    }
    std::unique_ptr<ViewCanvas> v(new ViewCanvas());
    v->context_ = context;
    show(true);
    return v;
}

ViewCanvas::~ViewCanvas() {
    show(false);
    emscripten_webgl_destroy_context(context_);
}

void ViewCanvas::enter() {
    before_ = emscripten_webgl_get_current_context();
    emscripten_webgl_make_context_current(context_);
}

void ViewCanvas::leave() {
    emscripten_webgl_make_context_current(before_);
}

void ViewCanvas::resize(int w, int h) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
}

void ViewCanvas::show(bool shown) {
    EM_ASM({ document.querySelector(UTF8ToString($0)).hidden = !$1; }, kCanvas, shown ? 1 : 0);
}

}  // namespace carrot
