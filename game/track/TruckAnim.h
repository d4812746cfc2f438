#pragma once
#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Start-screen scenery: a truck that drives off once when the start button is pressed and is then removed.
class TruckAnim : public carrot::Component {
public:
    carrot::Ref<carrot::Animation> anim;
    bool oneTime = false;

    static constexpr float kLifetime = 5.0f;  // after the animation starts

    void start() override;
    void update() override;

    void DestroyTruck();
    void SpeedUpTruck();
};

}  // namespace game
