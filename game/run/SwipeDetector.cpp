#include "game/run/SwipeDetector.h"

#include <cmath>

#include "engine/display/Display.h"
#include "engine/input/Input.h"

namespace game {

SwipeDirection SwipeDetector::getSwipeDirection() {
    SwipeDirection d = sSwipeDirection;
    sSwipeDirection = SwipeDirection::Null;
    return d;
}

SwipeDirection SwipeDetector::swipeDirection() {
    inputX = fFinalX - fInitialX;
    inputY = fFinalY - fInitialY;
    float along = main_ == Axis::X ? inputX : inputY;
    float across = main_ == Axis::X ? inputY : inputX;
    slope = across / along;
    fDistance = std::sqrt(inputX * inputX + inputY * inputY);

    // Both detectors measure against the screen width, the vertical one too.
    float width = static_cast<float>(carrot::Display::width());
    if (!(fDistance > width / fSensitivity)) return SwipeDirection::Null;
    // Recognised only strictly inside 45 degrees of the main axis.
    auto rising = [](float s) { return s >= 0.0f && s < 1.0f; };
    auto falling = [](float s) { return s > -1.0f && s <= 0.0f; };
    const float least = carrot::Input::kSwipeShare * width;
    if (along > least && ((across >= 0.0f && rising(slope)) || (across <= 0.0f && falling(slope))))
        return positive_;
    if (along < -least && ((across >= 0.0f && falling(slope)) || (across <= 0.0f && rising(slope))))
        return negative_;
    return SwipeDirection::Null;
}

namespace {
SwipeDirection fromKey(carrot::SwipeKey k) {
    switch (k) {
    case carrot::SwipeKey::Up: return SwipeDirection::Up;
    case carrot::SwipeKey::Down: return SwipeDirection::Down;
    case carrot::SwipeKey::Left: return SwipeDirection::Left;
    case carrot::SwipeKey::Right: return SwipeDirection::Right;
    case carrot::SwipeKey::None: break;
    }
    return SwipeDirection::Null;
}
}  // namespace

void SwipeDetector::start() {
    iTouchStateFlag = 0;
    sSwipeDirection = SwipeDirection::Null;
    fInitialX = fInitialY = fFinalX = fFinalY = 0.0f;
    inputX = inputY = 0.0f;
}

void SwipeDetector::inputUpdate() {
    using carrot::Input;
    if (iTouchStateFlag == 0 && Input::pointerWentDown()) {
        // Where the press went down: a first movement in the same frame is part of the swipe.
        glm::vec2 p = Input::pointerPressPosition();
        fInitialX = p.x;
        fInitialY = p.y;
        iTouchStateFlag = 1;
        sSwipeDirection = SwipeDirection::Null;
    }
    if (iTouchStateFlag == 1) {
        glm::vec2 p = Input::pointerPosition();
        fFinalX = p.x;
        fFinalY = p.y;
        sSwipeDirection = swipeDirection();
        if (sSwipeDirection != SwipeDirection::Null) iTouchStateFlag = 2;
    }
    if (iTouchStateFlag == 2 || Input::pointerWentUp()) iTouchStateFlag = 0;
    // A ready-made swipe on this detector's axis counts as a press recognised at once: it replaces the
    // waiting swipe and ends any tracking, as a drawn one would.
    SwipeDirection given = fromKey(Input::injectedSwipe());
    if (given != SwipeDirection::Null && (given == positive_ || given == negative_)) {
        sSwipeDirection = given;
        iTouchStateFlag = 0;
    }
}

}  // namespace game
