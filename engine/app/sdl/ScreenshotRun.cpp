#include "engine/app/sdl/ScreenshotRun.h"

#include <memory>
#include <stdexcept>

#include "engine/app/App.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/OffscreenContext.h"

namespace carrot {
namespace {
struct ScreenshotRun {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GlBackend> backend;
    bool taken = false;
    ~ScreenshotRun() { backend.reset(); }  // its GL objects go while the context is still there
};
}  // namespace

void attachScreenshotRun(App& app) {
    auto run = std::make_shared<ScreenshotRun>();
    std::string error;
    run->context = OffscreenContext::create(error);
    if (run->context) run->backend = GlBackend::create(error);
    if (!run->backend) throw std::runtime_error("--screenshot: " + error);
    const AppOptions& o = app.options();
    const double halfFrame = 0.5 / o.fps;
    app.harness().addFrameEnd([&app, run, halfFrame] {
        const AppOptions& o = app.options();
        if (run->taken || app.world().clock().time + halfFrame < o.screenshotAt) return;
        run->taken = true;
        if (!run->backend->writeScreenshot(app.world(), o.screenshot, o.width, o.height))
            throw std::runtime_error("--screenshot: cannot write " + o.screenshot);
    });
}

}  // namespace carrot
