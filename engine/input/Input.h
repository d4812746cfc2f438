#pragma once
#include <functional>
#include <glm/glm.hpp>

namespace carrot {

enum class Key { Space, Escape };
// A swipe given whole (the arrow keys), read by the same detectors as a drawn one.
enum class SwipeKey { None, Up, Down, Left, Right };

// One input as it was fed, so that a run's inputs can be written down and fed again.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, ScreenSize, Focus, Swipe };
    Kind kind = Kind::PointerDown;
    float x = 0.0f, y = 0.0f;  // pointer position; the width and height for ScreenSize
    Key key = Key::Space;
    bool focused = true;  // for Focus
    SwipeKey swipe = SwipeKey::None;  // for Swipe
};

// The primary pointer and the keys the game reads (the screen's size is the display's, engine/display).
// Positions are pixels with y growing upward.
// Back ends (SDL events, the harness script) feed it; edges last for one frame.
class Input {
public:
    // A press that moves further than this share of the screen's width along either axis is a swipe,
    // never a tap: the swipe detectors' threshold, and the distance past which no button fires.
    static constexpr float kSwipeShare = 0.045f;

    static bool pointerWentDown();
    static bool pointerWentUp();
    static bool pointerHeld();
    static glm::vec2 pointerPosition();
    // Where the latest press went down, also when the pointer moved on within the press's own frame.
    static glm::vec2 pointerPressPosition();
    // Whether the latest press has gone further than kSwipeShare of the width from where it went down,
    // at any input up to its release (coming back does not make it a tap again).
    static bool pressIsSwipe();
    static bool keyWentDown(Key k);
    static bool keyWentUp(Key k);
    // Takes this frame's edges of a key: nothing that reads the key after this hears them.
    static void takeKey(Key k);
    static SwipeKey injectedSwipe();  // None unless one was given this frame
    // Whether the window (or the app, on a phone) has the user's attention; edges last for one frame.
    static bool hasFocus();
    static bool focusLost();
    static bool focusGained();

    // Feeding.
    // The platform's word that the screen changed size: the display takes the size (Display::setSize),
    // and it is heard as an input, so that a recording replays it where it came.
    static void screenResized(int w, int h);
    static void pointerDown(float x, float y);
    static void pointerMove(float x, float y);
    static void pointerUp(float x, float y);
    static void keyDown(Key k);
    static void keyUp(Key k);
    static void injectSwipe(SwipeKey direction);
    static void setFocus(bool focused);  // a repeat of the current state is no edge
    static void feed(const InputEvent& e);  // any of the above, as an event
    static void endFrame();  // clears this frame's edges
    static void reset();     // keeps the listener

    // Hears every input fed from now on, after it has taken effect; an empty function stops it.
    static void setListener(std::function<void(const InputEvent&)> fn);
};

}  // namespace carrot
