#include "game/run/SwipeDetector.h"

#include <cmath>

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
    float width = static_cast<float>(carrot::Input::screenWidth());
    if (!(fDistance > width / fSensitivity)) return SwipeDirection::Null;
    // Recognised only strictly inside 45 degrees of the main axis.
    auto rising = [](float s) { return s >= 0.0f && s < 1.0f; };
    auto falling = [](float s) { return s > -1.0f && s <= 0.0f; };
    if (along > 0.045f * width && ((across >= 0.0f && rising(slope)) || (across <= 0.0f && falling(slope))))
        return positive_;
    if (along < -0.045f * width && ((across >= 0.0f && falling(slope)) || (across <= 0.0f && rising(slope))))
        return negative_;
    return SwipeDirection::Null;
}

void SwipeDetector::start() {
    iTouchStateFlag = 0;
    sSwipeDirection = SwipeDirection::Null;
    fInitialX = fInitialY = fFinalX = fFinalY = 0.0f;
    inputX = inputY = 0.0f;
}

void SwipeDetector::update() {
    using carrot::Input;
    if (iTouchStateFlag == 0 && Input::pointerWentDown()) {
        glm::vec2 p = Input::pointerPosition();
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
}

}  // namespace game
