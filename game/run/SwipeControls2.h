#pragma once
#include "game/run/SwipeDetector.h"

namespace game {

// Recognises horizontal swipes (Right, Left) of the primary pointer.
class SwipeControls2 : public SwipeDetector {
public:
    SwipeControls2() : SwipeDetector(Axis::X, SwipeDirection::Right, SwipeDirection::Left) {}
};

}  // namespace game
