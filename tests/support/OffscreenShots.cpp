/*
 * Sets up a GL context and a backend once, then writes each requested frame to a PNG on disk and
 * reads that file back as pixels.
 */
#include "support/OffscreenShots.h"

#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/OffscreenContext.h"

namespace testing_support {

OffscreenShots::OffscreenShots() {
    context_ = carrot::OffscreenContext::create(error_);
    if (!context_) return;
    if (!context_->makeCurrent()) {
        error_ = "the offscreen context cannot be made current";
        return;
    }
    backend_ = carrot::GlBackend::create(error_);
}

OffscreenShots::~OffscreenShots() {
    // The backend goes first, while the context it was created under still exists.
    backend_.reset();
    context_.reset();
}

Picture OffscreenShots::shot(carrot::World& world, const std::filesystem::path& folder, const std::string& name, int w,
                             int h) {
    if (!backend_) return {};
    std::filesystem::path path = folder / (name + ".png");
    if (!backend_->writeScreenshot(world, path.string(), w, h)) return {};
    return readPng(path);
}

}  // namespace testing_support
