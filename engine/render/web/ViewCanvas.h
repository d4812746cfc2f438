#pragma once
#include <memory>
#include <string>

namespace carrot {

// The browser's surface for the 3D view: a canvas of its own under the window's (which then carries only
// the interface, see-through elsewhere), over the same box of the page, with a WebGL 2 context of its
// own. Its pixels are as many as asked and the page's compositor stretches them onto the box, which
// costs a software rasteriser nothing, where stretching a smaller picture onto the window's full-size
// canvas costs it as much as drawing the view whole.
class ViewCanvas {
public:
    // Shown from now on; nullptr and the reason when the page has no such canvas or it gives no WebGL 2
    // context (the window's canvas then draws everything itself).
    static std::unique_ptr<ViewCanvas> open(std::string& error);
    ~ViewCanvas();  // hidden again
    ViewCanvas(const ViewCanvas&) = delete;
    ViewCanvas& operator=(const ViewCanvas&) = delete;

    // Makes its context current (the one current before is kept to go back to).
    void enter();
    // Back to the context that was current at enter().
    void leave();
    // Its picture at w x h pixels; drawing after enter() fills them.
    void resize(int w, int h);

private:
    ViewCanvas() = default;
    static void show(bool shown);
    int context_ = 0, before_ = 0;  // emscripten's context handles
    int width_ = 0, height_ = 0;
};

}  // namespace carrot
