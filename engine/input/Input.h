#pragma once
#include <glm/glm.hpp>

namespace carrot {

enum class Key { Space, Escape };
// A swipe given whole (the arrow keys), read by the same detectors as a drawn one.
enum class SwipeKey { None, Up, Down, Left, Right };

// The primary pointer and the keys the game reads. Positions are pixels with y growing upward.
// Back ends (SDL events, the harness script) feed it; edges last for one frame.
class Input {
public:
    static bool pointerWentDown();
    static bool pointerWentUp();
    static bool pointerHeld();
    static glm::vec2 pointerPosition();
    static bool keyWentDown(Key k);
    static bool keyWentUp(Key k);
    static int screenWidth();
    static int screenHeight();
    static SwipeKey injectedSwipe();  // None unless one was given this frame
    // Whether the window (or the app, on a phone) has the user's attention; edges last for one frame.
    static bool hasFocus();
    static bool focusLost();
    static bool focusGained();

    // Feeding.
    static void setScreenSize(int w, int h);
    static void pointerDown(float x, float y);
    static void pointerMove(float x, float y);
    static void pointerUp(float x, float y);
    static void keyDown(Key k);
    static void keyUp(Key k);
    static void injectSwipe(SwipeKey direction);
    static void setFocus(bool focused);  // a repeat of the current state is no edge
    static void endFrame();  // clears this frame's edges
    static void reset();
};

}  // namespace carrot
