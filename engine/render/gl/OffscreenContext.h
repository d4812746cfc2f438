#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace carrot {

// A GL 3.3 core context with no window on show, for drawing headless (screenshots, tests,
// benchmarks). With SDL's offscreen video driver (chosen here unless SDL_VIDEODRIVER names another)
// it needs no display: EGL with software GL. Current on the calling thread while it lives.
class OffscreenContext {
public:
    // nullptr and the reason when SDL's video or a 3.3 core context cannot be had. The default
    // framebuffer is width x height (a screenshot draws into its own, so it may stay tiny).
    static std::unique_ptr<OffscreenContext> create(std::string& error, int width = 16, int height = 16);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes it current again after releaseCurrent (or another context).
    bool makeCurrent();
    // Leaves the thread with no current context.
    void releaseCurrent();

private:
    OffscreenContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace carrot
