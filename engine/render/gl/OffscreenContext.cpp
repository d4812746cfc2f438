/*
 * Brings up SDL's video subsystem, a hidden window and a GL context on it, in that order, and
 * takes them down in reverse. Each step that fails leaves its reason in `error` and returns
 * nullptr, and the destructor undoes whatever had been reached by then.
 */
#include "engine/render/gl/OffscreenContext.h"

#include <SDL.h>
#include <cstdlib>

namespace carrot {

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string& error, int width, int height) {
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video for offscreen drawing: ") + SDL_GetError();
        return nullptr;
    }
    // Made only after the subsystem is up, so the destructor's SDL_QuitSubSystem pairs with an
    // init that succeeded.
    std::unique_ptr<OffscreenContext> c(new OffscreenContext());
    // SDL reads these attributes when the window and context are created, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    c->window_ = SDL_CreateWindow("carrot-lane offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!c->window_) {
        error = std::string("no window for offscreen drawing: ") + SDL_GetError();
        return nullptr;
    }
    c->context_ = SDL_GL_CreateContext(c->window_);
    if (!c->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    return c;
}

bool OffscreenContext::makeCurrent() { return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0; }

void OffscreenContext::releaseCurrent() { SDL_GL_MakeCurrent(window_, nullptr); }

OffscreenContext::~OffscreenContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace carrot
