#include "engine/app/sdl/WindowedRunner.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/display/Display.h"

namespace carrot {

std::unique_ptr<WindowedRunner> WindowedRunner::open(App& app, std::string& error) {
    std::unique_ptr<WindowedRunner> r(new WindowedRunner(app));
    // The phone-shaped 540x960 unless --size asks for another.
    r->window_ = Window::open("Carrot Lane", app.options().width, app.options().height, error);
    if (!r->window_) return nullptr;
    r->backend_ = GlBackend::create(error);
    if (!r->backend_) return nullptr;
    r->updateSizes();
    // Touch targets are sized for the display's density unless --dpi says otherwise (0 reads as unknown).
    if (!app.options().dpi) Display::setDpi(r->window_->displayDpi());
    return r;
}

WindowedRunner::WindowedRunner(App& app) : app_(app), scale_(app.options().renderScale) {
    app_.harness().addDumpSection("window", [drawn = drawn_, shown = shownScale_] {
        return Json{{"framesDrawn", *drawn}, {"vibrations", Vibration::pulses()}, {"renderScale", *shown}};
    });
}

WindowedRunner::~WindowedRunner() {
    backend_.reset();  // its GL objects go while the context is still there
    window_.reset();
}

bool WindowedRunner::restoreDrawing(std::string& error) {
    backend_.reset();
    backend_ = GlBackend::create(error);
    return backend_ != nullptr;
}

void WindowedRunner::updateSizes() {
    int ww = 0, wh = 0;
    window_->windowSize(ww, wh);
    window_->pixelSize(pixelW_, pixelH_);
    input_.setSizes(ww, wh, pixelW_, pixelH_);
}

int WindowedRunner::run() {
    while (frame()) {
    }
    return app_.harness().finish();
}

bool WindowedRunner::frame() {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    auto seconds = [freq](uint64_t ticks) { return static_cast<double>(ticks) / static_cast<double>(freq); };
    if (lastFrame_ == 0) lastFrame_ = SDL_GetPerformanceCounter();  // the first frame lasts as long as its events
    input_.beginFrame();
    bool asked = redrawAsked_;  // the window wants its picture again
    redrawAsked_ = false;
    for (SDL_Event e; SDL_PollEvent(&e);) {
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: updateSizes(); asked = true; break;
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED: hidden_ = true; break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_EXPOSED: hidden_ = false; asked = true; break;
            default: break;
            }
        }
        switch (input_.handle(e)) {
        case SdlInput::Request::Quit: return false;
        case SdlInput::Request::ToggleFullscreen: window_->toggleFullscreen(); break;
        case SdlInput::Request::None: break;
        }
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const AppOptions& o = app_.options();
    // Told a frame rate, a slow machine plays the same game a fast one does, only slower.
    app_.step(o.fpsGiven ? 1.0f / static_cast<float>(o.fps)
                         : std::clamp(static_cast<float>(seconds(now - lastFrame_)), kShortestFrame, kLongestFrame));
    const double interval = seconds(now - lastFrame_);
    lastFrame_ = now;
    if (!hidden_ && backend_ && pacer_.shouldDraw(app_.world(), seconds(now), asked)) {
        // Scaled by how long frames take to come while each is drawn (menus drawn now and then are no
        // measure): only the drawing changes, never the game's steps.
        *shownScale_ = drewLast_ ? scale_.afterFrame(interval) : scale_.scale();
        drewLast_ = true;
        backend_->drawFrame(app_.world(), pixelW_, pixelH_, *shownScale_);
        window_->present();
        ++*drawn_;
        if (presented_) presented_();
    } else {
        drewLast_ = false;
#ifndef __EMSCRIPTEN__  // the browser calls again at its next animation frame
        // Nothing to show: the next step comes a display frame on, or at once when an event arrives.
        const double period = 1.0 / window_->refreshRate();
        const double wait = period - seconds(SDL_GetPerformanceCounter() - now);
        if (wait > 0.0) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000.0));
#endif
    }
    return !(o.secondsGiven && app_.world().clock().time >= o.seconds);
}

}  // namespace carrot
