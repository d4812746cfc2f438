#pragma once
#include "engine/core/Component.h"

namespace game {

// Moves its object to (0, 0, distance) once the scene's mesh merges are done, then removes itself.
class moveToScript : public carrot::Component {
public:
    int distance = 0;

    static constexpr int kMergesNeeded = 6;

    void update() override;
};

}  // namespace game
