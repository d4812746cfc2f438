#pragma once
#include "engine/core/Component.h"
#include "game/run/SwipeDirection.h"

namespace game {

// Watches the primary pointer and recognises one swipe per press along one screen axis. The vertical and
// the horizontal detectors are this algorithm with the axes exchanged.
class SwipeDetector : public carrot::Component {
public:
    float fInitialX = 0.0f, fInitialY = 0.0f;
    float fFinalX = 0.0f, fFinalY = 0.0f;
    float inputX = 0.0f, inputY = 0.0f;
    float slope = 0.0f;
    float fDistance = 0.0f;
    int iTouchStateFlag = 0;  // 0 idle, 1 tracking, 2 recognised
    SwipeDirection sSwipeDirection = SwipeDirection::Null;

    // The last recognised swipe; reading it consumes it.
    SwipeDirection getSwipeDirection();
    // Classifies the displacement from the press to the latest tracked position.
    SwipeDirection swipeDirection();

    void start() override;
    // Read as soon as the frame begins, so that a swipe is answered by the frame's own physics steps.
    void inputUpdate() override;

protected:
    enum class Axis { X, Y };
    SwipeDetector(Axis main, SwipeDirection positive, SwipeDirection negative)
        : main_(main), positive_(positive), negative_(negative) {}

private:
    float fSensitivity = 200.0f;
    Axis main_;
    SwipeDirection positive_, negative_;
};

}  // namespace game
