#pragma once
#include "game/run/SwipeDetector.h"

namespace game {

// Recognises vertical swipes (Up, Down) of the primary pointer.
class SwipeControls : public SwipeDetector {
public:
    SwipeControls() : SwipeDetector(Axis::Y, SwipeDirection::Up, SwipeDirection::Down) {}
};

}  // namespace game
