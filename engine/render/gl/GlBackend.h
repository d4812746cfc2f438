#pragma once
#include <memory>
#include <string>

namespace carrot {

class World;
class ViewCanvas;

// Draws a world with OpenGL 3.3 core: the 3D scene of its render system (lit, instanced, bent, fogged),
// its particles and its interface on top. Needs a current GL 3.3+ context for its whole life, and
// serves Screen::capture while it exists. In the browser the 3D view has a canvas of its own under the
// window's (ViewCanvas), drawn at its own size; the window's canvas then carries the interface.
class GlBackend {
public:
    // nullptr and one clear reason when the current context is missing, too old or the shaders fail.
    static std::unique_ptr<GlBackend> create(std::string& error);
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // The world's current frame into the default framebuffer of fbWidth x fbHeight pixels, its 3D view
    // drawn at sceneScale of that size a side and stretched onto it (the interface always whole; in the
    // browser the view's canvas holds the view at that size and the page stretches it).
    void drawFrame(World& world, int fbWidth, int fbHeight, float sceneScale = 1.0f);
    // The same frame drawn offscreen at width x height and written as a PNG; false (and a log line)
    // when it cannot be drawn or written.
    bool writeScreenshot(World& world, const std::string& path, int width, int height);

    struct Stats {
        int drawCalls = 0;
        int instances = 0;   // meshes drawn, counted one per instance
        int culled = 0;      // meshes left out as out of view or lost in the fog
        long triangles = 0;  // of the meshes drawn
        int particles = 0;
        int uiQuads = 0;
    };
    Stats lastFrameStats() const;

private:
    struct Impl;
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;  // in the window's context
#ifdef __EMSCRIPTEN__
    std::unique_ptr<ViewCanvas> view_;
    std::unique_ptr<Impl> viewImpl_;  // in the view canvas's context
#endif
};

}  // namespace carrot
