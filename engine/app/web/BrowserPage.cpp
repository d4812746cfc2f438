#include "engine/app/web/BrowserPage.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <string>

#include "engine/app/App.h"
#include "engine/app/sdl/WindowedRunner.h"
#include "engine/audio/Vibration.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/FlushQueue.h"
#include "engine/core/FolderLock.h"
#include "engine/input/Input.h"
#include "engine/display/Display.h"

namespace carrot {

namespace {
struct Page {
    std::unique_ptr<App> app;
    std::unique_ptr<WindowedRunner> window;
    std::string dump;  // kept for the page to read
    bool ended = false;
    bool awake = false;  // what the page was last told of keeping the screen on
};
Page* gPage = nullptr;

void end(int status) {
    gPage->ended = true;
    emscripten_cancel_main_loop();
    EM_ASM({ Module.carrotEnded($0); }, status);
}

// A frame's fault ends the run as the desktop's would end the process, said on the page.
void frame() {
    if (gPage->ended) return;
    try {
        if (!gPage->window->frame()) end(gPage->app->harness().finish());
        if (Display::keepAwake() != gPage->awake) {
            gPage->awake = Display::keepAwake();
            EM_ASM({ Module.carrotKeepAwake($0 !== 0); }, gPage->awake ? 1 : 0);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "carrot-lane: %s\n", e.what());
        end(1);
    }
}

}  // namespace

void BrowserPage::connect() {
    Vibration::setDevice([](int ms) { EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, ms); });
    // No threads here, and the browser's storage sync is asynchronous already.
    FlushQueue::flushInCaller(true);
    FolderLock::setHeldElsewhere([] { return EM_ASM_INT({ return Module.carrotSecondTab ? 1 : 0; }) != 0; });
    setAfterAtomicWrite([](const std::filesystem::path&) { EM_ASM({ Module.carrotPersist(); }); });
}

void BrowserPage::run(std::unique_ptr<App> app, std::unique_ptr<WindowedRunner> window) {
    gPage = new Page{std::move(app), std::move(window), {}, false, false};  // lives as long as the page
    EM_ASM({ Module.carrotStarted(); });
    emscripten_set_main_loop(frame, 0, EM_TRUE);
}

}  // namespace carrot

// The page's test hook: the harness's dump of the running game, as JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* carrot_dump() {
    if (!carrot::gPage) return "{}";
    carrot::gPage->dump = carrot::gPage->app->harness().dump().dump();
    return carrot::gPage->dump.c_str();
}

// Called by the page when it is hidden: the browser may give it no animation frame until it is shown
// again (or ever), so the frame that sees the focus lost runs now. SDL queues the same change for later.
extern "C" EMSCRIPTEN_KEEPALIVE void carrot_page_hidden() {
    if (!carrot::gPage) return;
    carrot::Input::setFocus(false);
    carrot::frame();
}

// Called by the page when the browser gives back the drawing context it took away: the back end's
// objects are made again, and the page has the player back (the run stays paused until resumed).
extern "C" EMSCRIPTEN_KEEPALIVE void carrot_drawing_restored() {
    if (!carrot::gPage) return;
    std::string error;
    if (!carrot::gPage->window->restoreDrawing(error)) {
        std::fprintf(stderr, "carrot-lane: the drawing could not be made again: %s\n", error.c_str());
        return;
    }
    carrot::Input::setFocus(true);
}

// Called by the page when the phone's back gesture (or the browser's back button) comes: the device's
// back key, pressed and released, as Escape is on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE void carrot_back_key() {
    if (!carrot::gPage) return;
    carrot::Input::keyDown(carrot::Key::Escape);
    carrot::Input::keyUp(carrot::Key::Escape);
}

// Called by the page when the game is in sight again after it covered it (a phone turned upright).
extern "C" EMSCRIPTEN_KEEPALIVE void carrot_page_shown() {
    if (!carrot::gPage) return;
    carrot::Input::setFocus(true);
}

// Called by the page at each change of the part of the canvas a notch, rounded corner or system bar
// leaves free: pixels off each edge of the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE void carrot_set_safe_area(int left, int top, int right, int bottom) {
    if (!carrot::gPage) return;
    carrot::Display::setInsets({static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                                static_cast<float>(bottom)});
    carrot::gPage->window->askRedraw();
}
