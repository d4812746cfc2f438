#pragma once
#include <SDL.h>

#include <deque>

namespace carrot {

// Feeds SDL's events to Input: the mouse's left button and the first finger as the one primary pointer
// (positions in pixels, y up), Space and Escape, the arrow keys as ready-made swipes, the window's focus.
//
// SDL also reports a touch as mouse events; those are dropped, so that a gesture counts once. A pointer
// event that comes after a press or a release in the same frame waits for the next frame: the game sees
// where a press began and a quick tap still gives its press and its release.
class SdlInput {
public:
    enum class Request { None, Quit, ToggleFullscreen };

    // The window's size in SDL's window coordinates and in pixels of the drawing surface.
    void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Call before the frame's events: gives the events kept back from the last frame.
    void beginFrame();
    Request handle(const SDL_Event& e);

private:
    enum class Edge { None, Move, Press };
    static bool isPointer(const SDL_Event& e);
    Edge applyPointer(const SDL_Event& e);
    float toPixelsX(float windowX) const;
    float toPixelsY(float windowY) const;

    int windowW_ = 540, windowH_ = 960, pixelW_ = 540, pixelH_ = 960;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    SDL_FingerID finger_ = 0;  // the finger that is the primary pointer while fingerHeld_
    bool edgeThisFrame_ = false;
    std::deque<SDL_Event> deferred_;
};

}  // namespace carrot
