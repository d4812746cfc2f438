#pragma once
#include "engine/core/Component.h"

namespace game {

// A timed splash, an alternative first scene: two seconds after it starts, the game scene replaces it.
class Splash : public carrot::Component {
public:
    static constexpr float kShownFor = 2.0f;

    void start() override;
    void PlayScene();
};

}  // namespace game
