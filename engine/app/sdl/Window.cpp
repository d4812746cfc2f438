#include "engine/app/sdl/Window.h"

#include "engine/core/Log.h"
#include "engine/render/gl/GlApi.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace carrot {

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, std::string& error) {
    // Video on its own: audio is opened separately, and its absence must not cost the window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video device: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    // With no display SDL falls back to a driver that shows nothing: a window nobody sees, running for
    // ever. Such a driver is taken only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    for (const char* invisible : {"offscreen", "dummy"})
        if (driver && SDL_strcasecmp(driver, invisible) == 0 && !(asked && SDL_strcasecmp(asked, invisible) == 0)) {
            error = std::string("no display to open a window on (SDL fell back to its '") + invisible +
                    "' video driver, which shows nothing; SDL_VIDEODRIVER=" + invisible + " asks for it)";
            return nullptr;
        }
#ifdef __EMSCRIPTEN__
    // WebGL 2; the page sizes the canvas, and its pixels are the page's times the device's pixel ratio.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // See-through: the 3D view's own canvas lies under it (ViewCanvas); drawn whole it is opaque.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    const char* wanted = "no WebGL 2 context: ";
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    const char* wanted = "no OpenGL 3.3 core context: ";
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = wanted + std::string(SDL_GetError());
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // The browser shows each frame after its animation callback returns, at the display's rate.
    return w;
#else
    if (epoxy_gl_version() < 33) {
        error = "no OpenGL 3.3 core context: the driver gives version " + std::to_string(epoxy_gl_version() / 10) +
                "." + std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w->window_), &mode) == 0 && mode.refresh_rate > 0)
        w->capHz_ = mode.refresh_rate;
    if (!w->vsync_) Log::write("no vsync: frames capped at " + std::to_string(w->capHz_) + " a second");
    w->lastPresent_ = SDL_GetPerformanceCounter();
    return w;
#endif
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
void Window::pixelSize(int& w, int& h) const {
#ifdef __EMSCRIPTEN__
    // SDL gives the page's size cut to whole CSS pixels times the pixel ratio, a pixel or two short of the
    // canvas's own where the page's width is fractional: the canvas's pixels are the ones drawn.
    if (emscripten_get_canvas_element_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w > 0 && h > 0) return;
#endif
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

float Window::displayDpi() const {
    float diagonal = 0.0f;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
    return diagonal;
}

void Window::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Without a window manager nobody gives the window its size back.
    if (full) SDL_SetWindowSize(window_, windowedW_, windowedH_);
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
#ifndef __EMSCRIPTEN__  // there the browser paces the frames
    // The frame is on the screen before the next one reads its input: a driver that queues swaps would
    // otherwise show each frame a frame or two after it was stepped.
    glFinish();
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / static_cast<uint64_t>(capHz_);
    uint64_t now = SDL_GetPerformanceCounter();
    // Some drivers accept the swap interval and still return at once: after a second of such swaps,
    // the sleep takes over.
    if (vsync_ && swapsSeen_ < capHz_) {
        ++swapsSeen_;
        if (now - lastPresent_ < period / 2) ++quickSwaps_;
        if (swapsSeen_ == capHz_ && quickSwaps_ > capHz_ / 2) {
            vsync_ = false;
            Log::write("vsync does not wait: frames capped at " + std::to_string(capHz_) + " a second");
        }
    }
    if (!vsync_ && now - lastPresent_ < period) {
        SDL_Delay(static_cast<uint32_t>((period - (now - lastPresent_)) * 1000 / freq));
        now = SDL_GetPerformanceCounter();
    }
    lastPresent_ = now;
#endif
}

}  // namespace carrot
