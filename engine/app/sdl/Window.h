#pragma once
#include <SDL.h>

#include <memory>
#include <string>

namespace carrot {

// The game's window with its OpenGL 3.3 core context, made current on the calling thread.
class Window {
public:
    // nullptr and the reason when there is no window or no GL 3.3 context to be had.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void windowSize(int& w, int& h) const;
    void pixelSize(int& w, int& h) const;  // of the drawing surface
    // The diagonal density of the display the window is on; 0 when SDL cannot tell.
    float displayDpi() const;
    void toggleFullscreen();
    // Shows the frame: waits for the display when vsync works, else sleeps to hold the display's rate.
    void present();
    // The display's refresh rate (60 when SDL cannot tell).
    int refreshRate() const { return capHz_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int capHz_ = 60;
    int windowedW_ = 0, windowedH_ = 0;  // the size to go back to from full screen
#ifndef __EMSCRIPTEN__  // the browser paces the frames itself
    bool vsync_ = false;
    uint64_t lastPresent_ = 0;
    int quickSwaps_ = 0, swapsSeen_ = 0;
#endif
};

}  // namespace carrot
