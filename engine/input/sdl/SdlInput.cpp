#include "engine/input/sdl/SdlInput.h"

#include "engine/input/Input.h"

namespace carrot {

void SdlInput::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowW_ = windowWidth > 0 ? windowWidth : 1;
    windowH_ = windowHeight > 0 ? windowHeight : 1;
    pixelW_ = pixelWidth;
    pixelH_ = pixelHeight;
    Input::screenResized(pixelWidth, pixelHeight);
}

// A mouse position names a whole pixel; the pointer stands at its centre.
float SdlInput::toPixelsX(float windowX) const {
    // With a window 540 wide drawn at 1080 pixels, x = 0 gives 0.5 * 1080 / 540 = 1.0, the middle
    // of the two pixels it covers.
    return (windowX + 0.5f) * static_cast<float>(pixelW_) / static_cast<float>(windowW_);
}
float SdlInput::toPixelsY(float windowY) const {
    // SDL counts y downward, so it is flipped: with both heights 960, the top row 0 gives 959.5
    // and the bottom row 959 gives 0.5.
    return (static_cast<float>(windowH_) - windowY - 0.5f) * static_cast<float>(pixelH_) / static_cast<float>(windowH_);
}

bool SdlInput::isPointer(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.button == SDL_BUTTON_LEFT;
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return true;
    default:
        return false;
    }
}

// Mouse and finger shut each other out: whichever is held first is the pointer until its release.
// An ignored event returns None, so it does not use up the frame's one press or release.
SdlInput::Edge SdlInput::applyPointer(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (fingerHeld_ || mouseHeld_) return Edge::None;
        mouseHeld_ = true;
        Input::pointerDown(toPixelsX(static_cast<float>(e.button.x)), toPixelsY(static_cast<float>(e.button.y)));
        return Edge::Press;
    case SDL_MOUSEBUTTONUP:
        // A release whose press was ignored, such as a click made while a finger was down, is
        // dropped with it.
        if (!mouseHeld_) return Edge::None;
        mouseHeld_ = false;
        Input::pointerUp(toPixelsX(static_cast<float>(e.button.x)), toPixelsY(static_cast<float>(e.button.y)));
        return Edge::Press;
    case SDL_MOUSEMOTION:
        if (fingerHeld_) return Edge::None;
        Input::pointerMove(toPixelsX(static_cast<float>(e.motion.x)), toPixelsY(static_cast<float>(e.motion.y)));
        return Edge::Move;
    case SDL_FINGERDOWN:
        if (fingerHeld_ || mouseHeld_) return Edge::None;  // only the first finger is the pointer
        fingerHeld_ = true;
        finger_ = e.tfinger.fingerId;
        // Finger positions are fractions of the window, so they scale straight to pixels with no
        // half-pixel shift: y = 0.25 on a height of 960 gives 0.75 * 960 = 720.
        Input::pointerDown(e.tfinger.x * static_cast<float>(pixelW_), (1.0f - e.tfinger.y) * static_cast<float>(pixelH_));
        return Edge::Press;
    case SDL_FINGERMOTION:
        if (!fingerHeld_ || e.tfinger.fingerId != finger_) return Edge::None;
        Input::pointerMove(e.tfinger.x * static_cast<float>(pixelW_), (1.0f - e.tfinger.y) * static_cast<float>(pixelH_));
        return Edge::Move;
    case SDL_FINGERUP:
        if (!fingerHeld_ || e.tfinger.fingerId != finger_) return Edge::None;
        fingerHeld_ = false;
        Input::pointerUp(e.tfinger.x * static_cast<float>(pixelW_), (1.0f - e.tfinger.y) * static_cast<float>(pixelH_));
        return Edge::Press;
    default:
        return Edge::None;
    }
}

void SdlInput::beginFrame() {
    edgeThisFrame_ = false;
    // Moves pass freely; the first press or release applied ends the loop. A queue of up, down,
    // move, up takes three frames: up, then down, then move and up.
    while (!deferred_.empty() && !edgeThisFrame_) {
        // Copied, because pop_front ends the life of the element that front refers to.
        SDL_Event e = deferred_.front();
        deferred_.pop_front();
        if (applyPointer(e) == Edge::Press) edgeThisFrame_ = true;
    }
}

SdlInput::Request SdlInput::handle(const SDL_Event& e) {
    // The which field sits in a different union member for each event type, so the type is tested
    // before it is read.
    bool fromTouch = (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) ? e.button.which == SDL_TOUCH_MOUSEID
                     : e.type == SDL_MOUSEMOTION                                    ? e.motion.which == SDL_TOUCH_MOUSEID
                                                                                    : false;
    if (fromTouch) return Request::None;  // the finger events already gave this gesture
    if (isPointer(e)) {
        // While anything waits, later pointer events queue behind it, moves included, or they
        // would overtake it.
        if (edgeThisFrame_ || !deferred_.empty()) deferred_.push_back(e);
        else if (applyPointer(e) == Edge::Press) edgeThisFrame_ = true;
        return Request::None;
    }
    switch (e.type) {
    case SDL_QUIT:
        return Request::Quit;
    case SDL_APP_WILLENTERBACKGROUND:  // a phone's app going to the background
        Input::setFocus(false);
        return Request::None;
    case SDL_WINDOWEVENT:
        // A window put out of sight (minimised, a browser tab left for another) is left as one that lost
        // focus is: the game pauses, the store is written. Shown again, it has the player back.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            Input::setFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_SHOWN) Input::setFocus(true);
        return Request::None;
    // Keys need no queue: a key's press and release have separate flags in Input, so both fit in
    // one frame.
    case SDL_KEYDOWN:
        if (e.key.repeat) return Request::None;  // a held key is one press
        switch (e.key.keysym.sym) {
        case SDLK_SPACE: Input::keyDown(Key::Space); break;
        case SDLK_ESCAPE: Input::keyDown(Key::Escape); break;
        case SDLK_LEFT: Input::injectSwipe(SwipeKey::Left); break;
        case SDLK_RIGHT: Input::injectSwipe(SwipeKey::Right); break;
        case SDLK_UP: Input::injectSwipe(SwipeKey::Up); break;
        case SDLK_DOWN: Input::injectSwipe(SwipeKey::Down); break;
        case SDLK_F11: return Request::ToggleFullscreen;
        case SDLK_RETURN:
            if (e.key.keysym.mod & KMOD_ALT) return Request::ToggleFullscreen;
            break;
        default: break;
        }
        return Request::None;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_SPACE) Input::keyUp(Key::Space);
        if (e.key.keysym.sym == SDLK_ESCAPE) Input::keyUp(Key::Escape);
        return Request::None;
    default:
        return Request::None;
    }
}

}  // namespace carrot
